#include "platform/scene/Scene.h"

#include <algorithm>
#include <cstring>

namespace gf {

Scene::Scene()
    : root_(std::make_unique<SceneNode>(*this, "Scene")),
      persistentRoot_(std::make_unique<SceneNode>(*this, "Kept across scenes")) {}

Scene::~Scene() { Clear(); }

void Scene::Clear() {
  ChangeScene();
  while (persistentRoot_->ChildCount() > 0)
    DestroyNow(persistentRoot_->Child(persistentRoot_->ChildCount() - 1));
}

SceneNode& Scene::CreateNode(std::string name, SceneNode* parent) {
  return (parent ? *parent : *root_).CreateChild(std::move(name));
}

void Scene::Register(Component& c) {
  if (c.receivesPreRender_) preRenderOrder_.emplace_back(&c);
  if (!c.receivesUpdates_) return;
  c.orderIndex_ = updateOrder_.size();
  updateOrder_.push_back(&c);
  awake_.push_back(1);
  lateAwake_.push_back(1);
  pendingStart_.emplace_back(&c);
}

void Scene::Unregister(Component& c) {
  if (!c.receivesUpdates_) return;
  if (c.orderIndex_ < updateOrder_.size() && updateOrder_[c.orderIndex_] == &c) {
    updateOrder_[c.orderIndex_] = nullptr;
    awake_[c.orderIndex_] = 0;
    lateAwake_[c.orderIndex_] = 0;
    orderDirty_ = true;
  }
}

void Scene::Activate(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.Awake();
    if (c.destroyed_) return;
  }
  if (c.enabled_ && !c.live_ && c.node_->ActiveInHierarchy()) {
    c.live_ = true;
    if (c.drawable_) c.node_->TreeChanged();
    c.OnEnable();
  }
}

void Scene::Deactivate(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  if (c.drawable_) c.node_->TreeChanged();
  c.OnDisable();
}

void Scene::DestroyComponent(Component& c) {
  if (c.destroyed_) return;
  c.destroyed_ = true;
  Deactivate(c);
  if (c.awoken_) c.OnDestroy();
  Unregister(c);
}

void Scene::NotifyNodeDestroyed(SceneNode& node) {
  node.destroyPending_ = true;
  for (size_t i = 0; i < node.children_.size(); ++i) NotifyNodeDestroyed(*node.children_[i]);
  for (size_t i = 0; i < node.components_.size(); ++i) DestroyComponent(*node.components_[i]);
}

void Scene::DestroyNow(SceneNode& node) {
  if (&node == root_.get() || &node == persistentRoot_.get()) return;
  NotifyNodeDestroyed(node);
  if (!node.parent_) return;
  std::unique_ptr<SceneNode> owned;
  node.DetachFromParent(owned);
  // `owned` goes out of scope here and frees the subtree.
}

void Scene::DestroyNow(Component& c) {
  DestroyComponent(c);
  SceneNode& node = *c.node_;
  auto& list = node.components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) list.erase(it);  // frees `c`
  node.TreeChanged();
}

void Scene::Destroy(SceneNode& node) {
  if (node.destroyPending_) return;
  node.destroyPending_ = true;
  pendingNodeDestroy_.emplace_back(&node);
}

void Scene::Destroy(Component& c) { pendingComponentDestroy_.emplace_back(&c); }

void Scene::KeepAcrossScenes(SceneNode& node) { node.SetParent(persistentRoot_.get(), true); }

void Scene::ChangeScene() {
  while (root_->ChildCount() > 0) DestroyNow(root_->Child(root_->ChildCount() - 1));
}

void Scene::StartPending() {
  std::vector<Ref<Component>> waiting;
  // Start may create components; those wait for the next frame.
  std::vector<Ref<Component>> batch;
  batch.swap(pendingStart_);
  for (auto& ref : batch) {
    Component* c = ref.Get();
    if (!c || c->destroyed_ || c->started_) continue;
    if (!c->live_) {
      waiting.push_back(std::move(ref));
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  waiting.insert(waiting.end(), pendingStart_.begin(), pendingStart_.end());
  pendingStart_.swap(waiting);
}

void Scene::PlaceAfter(Component& late, const Component& anchor) {
  if (!InUpdateOrder(late) || !InUpdateOrder(anchor)) return;
  const size_t from = late.orderIndex_;
  const size_t to = anchor.orderIndex_ + 1;
  if (from < to) return;
  const auto move = [from, to](auto& list) {
    std::rotate(list.begin() + static_cast<ptrdiff_t>(to), list.begin() + static_cast<ptrdiff_t>(from),
                list.begin() + static_cast<ptrdiff_t>(from) + 1);
  };
  move(updateOrder_);
  move(awake_);
  move(lateAwake_);
  for (size_t i = to; i <= from; ++i)
    if (Component* c = updateOrder_[i]) c->orderIndex_ = i;
  if (walking_) {
    // What the walk has yet to visit stays ahead of it, and what it has
    // visited behind it; a component made during the phase joins the walk.
    const bool joins = from >= walkEnd_;
    if (to <= walkAt_ && (joins || from > walkAt_)) ++walkAt_;
    if (joins) ++walkEnd_;
  }
  if (anchor.started_ && late.live_ && !late.started_) {
    late.started_ = true;
    late.Start();
  }
}

bool Scene::InUpdateOrder(const Component& c) const {
  return c.orderIndex_ < updateOrder_.size() && updateOrder_[c.orderIndex_] == &c;
}

void Scene::SetAwake(Component& c, bool awake) {
  if (InUpdateOrder(c)) awake_[c.orderIndex_] = lateAwake_[c.orderIndex_] = awake ? 1 : 0;
}

void Scene::SetLateAwake(Component& c, bool awake) {
  if (InUpdateOrder(c)) lateAwake_[c.orderIndex_] = awake ? awake_[c.orderIndex_] : 0;
}

// Components made during the phase wait for the next one. The flags are read
// afresh at every step, so one woken ahead of the walk still runs in this
// phase; a run of sleepers is passed by whole words at a time, which reads
// them at that same moment, as no update runs in between.
template <class Phase>
void Scene::RunPhase(const std::vector<uint8_t>& awake, Phase phase) {
  walking_ = true;
  walkEnd_ = updateOrder_.size();
  for (walkAt_ = 0; walkAt_ < walkEnd_;) {
    if (walkAt_ % 8 == 0) {
      walkAt_ = SkipSleepers(awake, walkAt_, walkEnd_);
      if (walkAt_ >= walkEnd_) break;
    }
    PrefetchAhead(awake, walkAt_);
    if (awake[walkAt_]) {
      Component* c = updateOrder_[walkAt_];
      if (c && c->started_ && c->live_) phase(*c);
    }
    ++walkAt_;
  }
  walking_ = false;
}

// A big board's moving frame updates thousands of components, far apart in
// memory: asking for each some places ahead of the walk lets their loads
// overlap instead of queueing. Only what is awake, as sleepers are passed by
// unread. Their nodes are left to the memory's own prefetching, which asking
// for them as well only slowed.
void Scene::PrefetchAhead(const std::vector<uint8_t>& awake, size_t at) const {
  constexpr size_t kAhead = 16;
  constexpr ptrdiff_t kLine = 64;
  if (const size_t ahead = at + kAhead; ahead < walkEnd_ && awake[ahead])
    if (const Component* c = updateOrder_[ahead]) {
      __builtin_prefetch(c);
      __builtin_prefetch(reinterpret_cast<const char*>(c) + kLine);
    }
}

// From a place on a word's boundary, the first place of a word with a
// waking flag (or the tail of fewer than eight).
size_t Scene::SkipSleepers(const std::vector<uint8_t>& awake, size_t i, size_t n) const {
  const uint8_t* flags = awake.data();
  auto word = [&](size_t at) {
    uint64_t w;
    std::memcpy(&w, flags + at, sizeof w);
    return w;
  };
  while (i + 32 <= n && (word(i) | word(i + 8) | word(i + 16) | word(i + 24)) == 0) i += 32;
  while (i + 8 <= n && word(i) == 0) i += 8;
  return i;
}

void Scene::Update() {
  if (!movedReader_) {
    RunPhase(awake_, [](Component& c) { c.Update(); });
    return;
  }
  // A component that has just moved its own node (a tile stepping) has it
  // at hand, and last on the list: its reader catches up with it there.
  // The node is taken first: the update may destroy its component. A node
  // it destroys leaves the list, so one found last is alive.
  RunPhase(awake_, [this](Component& c) {
    SceneNode* node = &c.Node();
    c.Update();
    if (!movedNodes_.empty() && movedNodes_.back() == node && movedReader_->CatchUp(*node))
      UnlistLastMoved(*node);
  });
}

void Scene::LateUpdate() {
  RunPhase(lateAwake_, [](Component& c) { c.LateUpdate(); });
}

void Scene::PreRender() {
  bool gone = false;
  // PreRender may create components that ask for it; they wait for the next frame.
  const size_t n = preRenderOrder_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = preRenderOrder_[i].Get();
    if (!c || c->destroyed_) gone = true;
    else if (c->started_ && c->live_) c->PreRender();
  }
  if (gone)
    std::erase_if(preRenderOrder_, [](const Ref<Component>& ref) { return !ref || ref->IsDestroyed(); });
}

void Scene::FlushDestroyed() {
  while (!pendingNodeDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<Ref<Component>> components;
    components.swap(pendingComponentDestroy_);
    for (auto& ref : components)
      if (Component* c = ref.Get()) DestroyNow(*c);
    std::vector<Ref<SceneNode>> nodes;
    nodes.swap(pendingNodeDestroy_);
    for (auto& ref : nodes)
      if (SceneNode* n = ref.Get()) DestroyNow(*n);
  }
  if (!orderDirty_) return;
  size_t kept = 0;
  for (size_t i = 0; i < updateOrder_.size(); ++i) {
    Component* c = updateOrder_[i];
    if (!c) continue;
    updateOrder_[kept] = c;
    awake_[kept] = awake_[i];
    lateAwake_[kept] = lateAwake_[i];
    c->orderIndex_ = kept++;
  }
  updateOrder_.resize(kept);
  awake_.resize(kept);
  lateAwake_.resize(kept);
  orderDirty_ = false;
}

void Scene::GrowMoved() { movedNodes_.reserve(std::max<size_t>(64, movedNodes_.capacity() * 2)); }

void Scene::ForgetMoved(SceneNode& node) {
  if (node.movedRound_ != movedRound_) return;
  movedNodes_[node.movedSlot_] = nullptr;
  node.movedRound_ = 0;
  // Boards built and destroyed with no physics query between would
  // otherwise leave every node's emptied entry behind, board after board.
  if (++forgottenMoved_ * 2 > movedNodes_.size()) CompactMoved();
}

void Scene::CompactMoved() {
  std::erase(movedNodes_, nullptr);
  for (size_t i = 0; i < movedNodes_.size(); ++i)
    movedNodes_[i]->movedSlot_ = static_cast<uint32_t>(i);
  forgottenMoved_ = 0;
}

bool Scene::UnlistLastMoved(const SceneNode& node) {
  if (movedNodes_.empty() || movedNodes_.back() != &node) return false;
  movedNodes_.back()->movedRound_ = 0;
  movedNodes_.pop_back();
  return true;
}

void Scene::TakeMovedNodes(std::vector<SceneNode*>& out) {
  out.swap(movedNodes_);
  movedNodes_.clear();
  forgottenMoved_ = 0;
  ++movedRound_;
  std::erase(out, nullptr);
}

size_t Scene::LiveComponentCount() const {
  return static_cast<size_t>(std::count_if(updateOrder_.begin(), updateOrder_.end(),
                                           [](Component* c) { return c != nullptr; }));
}

}  // namespace gf
