// A placed object of the 2D scene: name, parent, ordered children, local
// transform, active flag and components. A node owns its children and its
// components.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/ComponentList.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gf {

class Scene;

class SceneNode final : public Object {
 public:
  SceneNode(Scene& scene, std::string name);
  ~SceneNode() override;

  Scene& GetScene() const { return *scene_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Hierarchy.
  SceneNode* Parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  SceneNode& Child(size_t i) const { return *children_[i]; }
  // A new empty node as the last child, or at child index `at` (a piece
  // made late still takes its place in tree order).
  SceneNode& CreateChild(std::string name);
  SceneNode& CreateChild(std::string name, size_t at);
  // Room for this many children and components, for a builder that knows
  // its tree: a big board then grows no lists cell by cell.
  void Reserve(size_t children, size_t components) {
    children_.reserve(children);
    components_.reserve(components);
  }
  // Moves this node under `parent` (the scene root when null), as its last
  // child. keepWorld keeps the world placement, otherwise the local values.
  void SetParent(SceneNode* parent, bool keepWorld = true);
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  bool IsDescendantOf(const SceneNode& other) const;
  // The first descendant with this name, depth first; a '/' separates levels.
  SceneNode* Find(std::string_view path) const;

  // Local transform.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    TransformChanged();
  }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    localScale_ = s;
    NoteUnit();
    LinearChanged();
    TransformChanged();
  }
  // Degrees about the axis out of the screen.
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees) {
    localRotation_ = degrees;
    NoteUnit();
    LinearChanged();
    TransformChanged();
  }

  // World transform through the parent chain. Scale and rotation are kept
  // until a scale, rotation or parent above changes (positions change far
  // more often, and leave them be).
  Vec3 WorldPosition() const;
  void SetWorldPosition(Vec3 p);
  Vec3 WorldScale() const {
    if (linearDirty_) CacheLinear();
    return worldScale_;
  }
  float WorldRotation() const {
    if (linearDirty_) CacheLinear();
    return worldRotation_;
  }
  Vec3 TransformPoint(Vec3 local) const {
    // A tile on a board placed at the origin, the common case of a moving
    // frame, takes one addition; inline, its collider's refresh needs no
    // call. The same sums as the walk below, to the last bit.
    if (unitLinear_ && !identityUp_ && parent_ && parent_->identityUp_) return (localPosition_ + local) + Vec3{};
    return TransformPointUp(local);
  }
  // TransformPoint and WorldScale at once, where both are at hand without a
  // call: a node unscaled and unturned under a parent at the origin (a tile
  // on a board, the moving frame's common case). The same values to the
  // last bit; false, and nothing written, where either would take the walk.
  bool PlacementAtHand(Vec3 local, Vec3& point, Vec3& scale) const {
    if (linearDirty_ || !unitLinear_ || identityUp_ || !parent_ || !parent_->identityUp_) return false;
    point = (localPosition_ + local) + Vec3{};
    scale = worldScale_;
    return true;
  }
  // Asks the memory for what the world transform reads, for a walk over
  // many nodes that will need it a little later.
  void PrefetchTransform() const {
    // Every line from the lowest to the highest of the moving frame's fields,
    // wherever their declarations put them: a node need not start on a line,
    // and reordering or growing the fields must not leave one unfetched.
    const auto [lo, hi] = Extent(scene_, parent_, localPosition_, worldScale_, movedSlot_, slots_,
                                 activeSelf_, activeInHierarchy_, destroyPending_, linearDirty_,
                                 unitLinear_, identityUp_, placedAt_, movedRound_);
    for (const char* line = lo; line < hi; line += kCacheLine) __builtin_prefetch(line);
    __builtin_prefetch(hi - 1);
  }
  // The same for what a gather of the tree reads: whether the node is
  // active and when its tree last changed.
  void PrefetchTreeStamps() const {
    __builtin_prefetch(&activeSelf_);
    __builtin_prefetch(&treeChangedAt_);
  }
  // TransformPoint of each point, to the last bit, in one walk up the chain.
  void TransformPoints(std::span<Vec3> points) const;
  // The same for the x and y of four points, kept apart: a sprite's
  // corners, where depth plays no part (no step mixes z into x or y), so
  // that a board of moving tiles takes each walk in a few wide sums.
  void TransformPointsXY(std::array<float, 4>& x, std::array<float, 4>& y) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // The same for a point already in the parent's space: many children of
  // one parent take a point into their own spaces with one walk up.
  Vec3 InverseFromParent(Vec3 inParent) const;

  // Drawing. A node whose sprites (its own and its subtree's) all lie within
  // this many of its local units from its origin: the render list passes
  // them by while that circle is off screen. Particles below are drawn
  // wherever they fly; no UI may sit below. Negative: no such promise.
  void SetCullRadius(float radius) {
    if (radius != cullRadius_) TreeChanged();
    cullRadius_ = radius;
  }
  float CullRadius() const { return cullRadius_; }
  // The world's sprites at or below this node show only inside this
  // rectangle of the screen (screen pixels, origin bottom left), as a board
  // keeps to its area; the nearest such node above a sprite holds for it.
  // Particles and UI below are not clipped. None: drawn wherever they fall.
  void SetClipRect(std::optional<Rect> rect) {
    if (rect != clipRect_) TreeChanged();
    clipRect_ = rect;
  }
  const std::optional<Rect>& ClipRect() const { return clipRect_; }
  // When this node's own transform or parent last changed, on a clock that
  // only runs forward: whatever was worked out from a node's chain of
  // parents after the latest of their stamps still holds.
  uint64_t PlacedAt() const { return placedAt_; }
  static uint64_t PlacementClock() { return placementClock_; }
  // When a node came or went, moved in the tree or turned on or off, or a
  // drawable came, went, woke, slept or changed its sorting order, on a
  // clock that only runs forward: what the render list gathered from the
  // tree after that still holds. Such a change stamps its node and every
  // parent above, so a subtree stamped before a gather is as it was then.
  static uint64_t TreeClock() { return treeClock_; }
  uint64_t TreeChangedAt() const { return treeChangedAt_; }
  void TreeChanged();

  // Emitters at or under this node with particles alive or a play running.
  uint32_t BusyEmittersBelow() const { return slots_.busyEmittersBelow; }

  // What the engine's systems keep on a node: its box colliders, this
  // node's and those below, the sole one's physics slot, and the busy
  // emitters below. Only the node writes it, as a collider or an emitter
  // tells it of its coming and going; the systems read it.
  struct EngineSlots {
    int32_t soleBody = -1;          // the sole collider's physics slot; -1 unless there is one
    uint32_t collidersBelow = 0;    // this node's own included
    uint32_t ownColliders = 0;
    uint32_t busyEmittersBelow = 0;
    const Component* soleCollider = nullptr;  // while ownColliders is 1
  };
  const EngineSlots& Slots() const { return slots_; }
  // A box collider on this node has registered at `body` in the physics
  // world, or is leaving it.
  void ColliderAdded(const Component& collider, int body);
  void ColliderRemoved();
  // An emitter at or below this node has become busy (+1) or idle (-1).
  void CountBusyEmitters(int delta);

  // Activity.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    Attach(std::move(owned));
    return component;
  }
  // The same, as the node's component number `at` (at most ComponentCount()):
  // a component made late still takes its place among the node's others,
  // and so in the order its drawables are gathered in.
  template <class T, class... Args>
  T& AddComponentAt(size_t at, Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& component = *owned;
    Attach(std::move(owned), at);
    return component;
  }
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = true) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
    for (const auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
    std::vector<T*> out;
    GetComponentsInChildren(out, includeInactive);
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneNode* n = this; n; n = n->parent_)
      if (T* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  size_t ComponentCount() const { return components_.size(); }
  // Whether component `i` may be drawn, told without reading it: a fresh
  // gather of a big board would otherwise touch every cell's behaviours.
  // Past the mask's width every component may be.
  static constexpr size_t kDrawableMaskBits = 32;
  bool MayDraw(size_t i) const { return i >= kDrawableMaskBits || (drawableMask_ >> i & 1u) != 0; }
  // Nothing on this node is drawn.
  bool DrawsNothing() const {
    return drawableMask_ == 0 && components_.size() <= kDrawableMaskBits;
  }
  Component& ComponentAt(size_t i) const { return *components_[i]; }

  bool IsDestroyPending() const { return destroyPending_; }

 private:
  friend class Scene;

  void Attach(std::unique_ptr<Component> component, size_t at = SIZE_MAX);
  void NoteDrawableAt(size_t at, bool drawable);
  void UpdateActiveInHierarchy();
  void DetachFromParent(std::unique_ptr<SceneNode>& out);
  // Every transform setter reports here; the scene lists the node once until
  // its moved nodes are taken (the physics queries refresh only those).
  void TransformChanged() {
    placedAt_ = ++placementClock_;
    NoteIdentityUp();
    NoteMoved();
  }
  inline void NoteMoved();
  // Marks the cached world scale and rotation of this subtree stale. A stale
  // node's descendants are stale too, so the walk stops at one.
  void LinearChanged();
  // Whether this node's own scale is exactly 1 and its rotation 0, for the
  // world transforms' walk up the chain; called as either is set.
  void NoteUnit() {
    unitLinear_ = localRotation_ == 0 && localScale_.x == 1 && localScale_.y == 1 && localScale_.z == 1;
  }
  // Works identityUp_ out again, and its children's when it changes; called
  // whenever the node's transform or parent changes.
  void NoteIdentityUp() {
    const bool now = unitLinear_ && Bits<uint32_t>(localPosition_.x) == 0 &&
                     Bits<uint32_t>(localPosition_.y) == 0 && Bits<uint32_t>(localPosition_.z) == 0 &&
                     (!parent_ || parent_->identityUp_);
    if (now != identityUp_) IdentityUpChanged(now);
  }
  void IdentityUpChanged(bool now);
  // One step of a point up the chain: into this node's parent's space.
  Vec3 ToParent(Vec3 p) const;
  void CacheLinear() const;
  Vec3 TransformPointUp(Vec3 local) const;
  // Box colliders on this node and below, so that the physics refresh of a
  // moved node skips the parts of its subtree that have none.
  void CountColliders(int delta);
  // The first byte of these fields and one past their last, in memory.
  template <typename... Field>
  static std::pair<const char*, const char*> Extent(const Field&... fields) {
    return {std::min({reinterpret_cast<const char*>(&fields)...}),
            std::max({reinterpret_cast<const char*>(&fields) + sizeof(Field)...})};
  }
  static constexpr std::ptrdiff_t kCacheLine = 64;

  // What a moving node's frame reads (placing it, noting it moved, the
  // physics refresh) comes first and together: a big board's frame is a
  // walk over thousands of nodes, and each cache line it spares counts.
  Scene* scene_;
  SceneNode* parent_ = nullptr;
  Vec3 localPosition_;
  mutable Vec3 worldScale_;
  uint32_t movedSlot_ = 0;  // place in the scene's moved list, in movedRound_
  EngineSlots slots_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  mutable bool linearDirty_ = true;
  bool unitLinear_ = true;  // see NoteUnit
  // This node and every one above it have unit scale, no turn, and stand
  // at +0: each adds +0 to a point on its way up, which leaves it as it is
  // but for -0 turned +0, as one such step does as well as many.
  bool identityUp_ = true;
  inline static uint64_t placementClock_ = 0;
  inline static uint64_t treeClock_ = 0;
  uint64_t placedAt_ = ++placementClock_;
  // The scene's moved-list round in which this node was listed (0: never).
  uint64_t movedRound_ = 0;
  // What a moving node's frame leaves alone.
  Vec3 localScale_ = Vec3::One();
  float localRotation_ = 0;
  mutable float worldRotation_ = 0;
  uint64_t treeChangedAt_ = 0;
  float cullRadius_ = -1;
  // Bit i: component i is drawn. Fills the padding beside cullRadius_.
  uint32_t drawableMask_ = 0;
  std::string name_;
  std::vector<std::unique_ptr<SceneNode>> children_;
  ComponentList components_;
  std::optional<Rect> clipRect_;
};

// Shows or hides a node that may be gone, or the node of a component that
// may be: the game's windows, notes and a tile's pieces come and go.
inline void SetShown(const Ref<SceneNode>& node, bool shown) {
  if (SceneNode* n = node.Get()) n->SetActive(shown);
}
template <std::derived_from<Component> T>
void SetShown(const Ref<T>& component, bool shown) {
  if (T* c = component.Get()) c->Node().SetActive(shown);
}

}  // namespace gf

// NoteMoved, called inline by every transform setter, needs the whole scene;
// the scene's header defines it.
#include "platform/scene/Scene.h"
