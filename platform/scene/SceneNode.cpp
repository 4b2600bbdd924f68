#include "platform/scene/SceneNode.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstring>

#include "platform/scene/Scene.h"

namespace gf {
namespace {

Vec3 RotateZ(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  const float r = degrees * kPi / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

float SafeDivide(float a, float b) { return b == 0 ? 0 : a / b; }

}  // namespace

SceneNode::SceneNode(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {
  TreeChanged();
}

// Its parents were stamped as it left them; the nodes below go with it.
SceneNode::~SceneNode() {
  ++treeClock_;
  scene_->ForgetMoved(*this);
}

void SceneNode::TreeChanged() {
  const uint64_t now = ++treeClock_;
  for (SceneNode* n = this; n; n = n->parent_) n->treeChangedAt_ = now;
}

SceneNode& SceneNode::CreateChild(std::string name) { return CreateChild(std::move(name), children_.size()); }

SceneNode& SceneNode::CreateChild(std::string name, size_t at) {
  auto child = std::make_unique<SceneNode>(*scene_, std::move(name));
  child->parent_ = this;
  child->activeInHierarchy_ = activeInHierarchy_;
  child->identityUp_ = identityUp_;  // a new node stands at +0, unscaled and unturned
  SceneNode& ref = *child;
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(at, children_.size())),
                   std::move(child));
  ref.TreeChanged();
  return ref;
}

void SceneNode::DetachFromParent(std::unique_ptr<SceneNode>& out) {
  assert(parent_);
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(),
                         [this](const auto& c) { return c.get() == this; });
  assert(it != siblings.end());
  out = std::move(*it);
  siblings.erase(it);
  parent_->TreeChanged();
  parent_ = nullptr;
}

void SceneNode::SetParent(SceneNode* parent, bool keepWorld) {
  if (!parent) parent = &scene_->Root();
  assert(parent != this && !parent->IsDescendantOf(*this));
  if (!parent_) return;  // the roots never move
  const Vec3 worldPosition = WorldPosition();
  const Vec3 worldScale = WorldScale();
  const float worldRotation = WorldRotation();

  const int colliders = static_cast<int>(slots_.collidersBelow);
  if (colliders) CountColliders(-colliders);
  const int busy = static_cast<int>(slots_.busyEmittersBelow);
  if (busy) CountBusyEmitters(-busy);
  std::unique_ptr<SceneNode> self;
  DetachFromParent(self);
  parent_ = parent;
  parent->children_.push_back(std::move(self));
  TreeChanged();
  if (colliders) CountColliders(colliders);
  if (busy) CountBusyEmitters(busy);
  LinearChanged();

  if (keepWorld) {
    const Vec3 ps = parent->WorldScale();
    localScale_ = {SafeDivide(worldScale.x, ps.x), SafeDivide(worldScale.y, ps.y),
                   SafeDivide(worldScale.z, ps.z)};
    localRotation_ = worldRotation - parent->WorldRotation();
    NoteUnit();
    LinearChanged();
    SetWorldPosition(worldPosition);
  }
  TransformChanged();
  UpdateActiveInHierarchy();
}

int SceneNode::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& s = parent_->children_;
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i].get() == this) return static_cast<int>(i);
  return 0;
}

void SceneNode::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  const int from = SiblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
  auto self = std::move(s[from]);
  s.erase(s.begin() + from);
  s.insert(s.begin() + to, std::move(self));
  TreeChanged();
}

bool SceneNode::IsDescendantOf(const SceneNode& other) const {
  for (const SceneNode* n = parent_; n; n = n->parent_)
    if (n == &other) return true;
  return false;
}

SceneNode* SceneNode::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& child : children_) {
    if (child->name_ == head) {
      if (slash == std::string_view::npos) return child.get();
      if (SceneNode* found = child->Find(path.substr(slash + 1))) return found;
    }
  }
  if (slash != std::string_view::npos) return nullptr;
  for (const auto& child : children_)
    if (SceneNode* found = child->Find(path)) return found;
  return nullptr;
}

Vec3 SceneNode::ToParent(Vec3 p) const {
  // Exact: 1 * x is x to the last bit (-0, infinities and NaN too), and a
  // turn by 0 leaves a point as it is, so such a node only adds its
  // position; the addition itself is the one it always was.
  if (unitLinear_) return localPosition_ + p;
  return localPosition_ + RotateZ(Scale(localScale_, p), localRotation_);
}

// The nodes from the first that is identityUp_ to the root would each add
// +0; one addition of +0 gives the same to the last bit.
Vec3 SceneNode::TransformPointUp(Vec3 local) const {
  Vec3 p = local;
  const SceneNode* n = this;
  for (; n && !n->identityUp_; n = n->parent_) p = n->ToParent(p);
  return n ? p + Vec3{} : p;
}

void SceneNode::TransformPoints(std::span<Vec3> points) const {
  const SceneNode* n = this;
  for (; n && !n->identityUp_; n = n->parent_)
    for (Vec3& p : points) p = n->ToParent(p);
  if (n)
    for (Vec3& p : points) p = p + Vec3{};
}

// ToParent's sums on x and y alone, in its order, with the turn's sine
// and cosine worked out once for the four: the same values each time. The
// four go as one vector of each (the same sums lane by lane, no fused
// ones), which keeps the walk in registers.
void SceneNode::TransformPointsXY(std::array<float, 4>& xs, std::array<float, 4>& ys) const {
  using Four = float __attribute__((vector_size(16)));
  Four x, y;
  std::memcpy(&x, xs.data(), sizeof x);
  std::memcpy(&y, ys.data(), sizeof y);
  const SceneNode* n = this;
  for (; n && !n->identityUp_; n = n->parent_) {
    if (!n->unitLinear_) {
      x = n->localScale_.x * x;
      y = n->localScale_.y * y;
      if (const float degrees = n->localRotation_; degrees != 0) {
        const float r = degrees * kPi / 180.0f;
        const float c = std::cos(r), s = std::sin(r);
        const Four px = x, py = y;
        x = px * c - py * s;
        y = px * s + py * c;
      }
    }
    x = n->localPosition_.x + x;
    y = n->localPosition_.y + y;
  }
  if (n) {
    x = x + 0.0f;
    y = y + 0.0f;
  }
  std::memcpy(xs.data(), &x, sizeof x);
  std::memcpy(ys.data(), &y, sizeof y);
}

void SceneNode::IdentityUpChanged(bool now) {
  identityUp_ = now;
  for (const auto& child : children_) child->NoteIdentityUp();
}

Vec3 SceneNode::InverseTransformPoint(Vec3 world) const {
  return InverseFromParent(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Vec3 SceneNode::InverseFromParent(Vec3 inParent) const {
  const Vec3 p = RotateZ(inParent - localPosition_, -localRotation_);
  return {SafeDivide(p.x, localScale_.x), SafeDivide(p.y, localScale_.y),
          SafeDivide(p.z, localScale_.z)};
}

Vec3 SceneNode::WorldPosition() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void SceneNode::SetWorldPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
  TransformChanged();
}

void SceneNode::CacheLinear() const {
  worldScale_ = parent_ ? Scale(parent_->WorldScale(), localScale_) : localScale_;
  worldRotation_ = parent_ ? parent_->WorldRotation() + localRotation_ : localRotation_;
  linearDirty_ = false;
}

void SceneNode::LinearChanged() {
  if (linearDirty_) return;
  linearDirty_ = true;
  for (const auto& child : children_) child->LinearChanged();
}

void SceneNode::CountBusyEmitters(int delta) {
  for (SceneNode* n = this; n; n = n->parent_)
    n->slots_.busyEmittersBelow = static_cast<uint32_t>(static_cast<int>(n->slots_.busyEmittersBelow) + delta);
}

void SceneNode::CountColliders(int delta) {
  for (SceneNode* n = this; n; n = n->parent_)
    n->slots_.collidersBelow = static_cast<uint32_t>(static_cast<int>(n->slots_.collidersBelow) + delta);
}

void SceneNode::ColliderAdded(const Component& collider, int body) {
  slots_.soleCollider = ++slots_.ownColliders == 1 ? &collider : nullptr;
  slots_.soleBody = slots_.soleCollider ? body : -1;
  CountColliders(1);
}

void SceneNode::ColliderRemoved() {
  --slots_.ownColliders;
  slots_.soleCollider = nullptr;  // with one left, found again by a scan
  slots_.soleBody = -1;
  CountColliders(-1);
}

void SceneNode::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  TreeChanged();
  UpdateActiveInHierarchy();
}

void SceneNode::UpdateActiveInHierarchy() {
  const bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Index loops: a callback may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (c.destroyed_) continue;
    if (now) scene_->Activate(c);
    else scene_->Deactivate(c);
    if (activeInHierarchy_ != now) return;  // a callback flipped us again
  }
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy();
}

// The components from `at` up move a place, and their bits with them.
void SceneNode::NoteDrawableAt(size_t at, bool drawable) {
  if (at >= kDrawableMaskBits) return;
  const uint32_t below = at == 0 ? 0u : drawableMask_ & (~0u >> (kDrawableMaskBits - at));
  const uint32_t above = (drawableMask_ & ~below) << 1;
  drawableMask_ = below | above | (drawable ? 1u << at : 0u);
}

void SceneNode::Attach(std::unique_ptr<Component> owned, size_t at) {
  Component& c = *owned;
  c.node_ = this;
  at = std::min(at, components_.size());
  NoteDrawableAt(at, c.drawable_);
  if (at < components_.size()) components_.insert(at, std::move(owned));
  else components_.push_back(std::move(owned));
  TreeChanged();
  scene_->Register(c);
  if (activeInHierarchy_) scene_->Activate(c);
}

}  // namespace gf
