// An axis-aligned box collider on a node: its box follows the node's world
// position and scale. Registered with the engine's physics while it exists.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneNode.h"

namespace gf {

struct Bounds {
  Vec2 center;
  Vec2 size;
  Vec2 Min() const { return center - size * 0.5f; }
  Vec2 Max() const { return center + size * 0.5f; }
};

class BoxCollider final : public Component {
 public:
  explicit BoxCollider(Vec2 size = {1, 1}, Vec2 offset = {}) : size_(size), offset_(offset) {
    DisableUpdates();
  }
  Vec2 Size() const { return size_; }
  Vec2 Offset() const { return offset_; }
  // World-space bounds from the node's world position and scale; the offset
  // is in the node's local units. Rotation turns the centre, never the box.
  // Inline: the physics refresh takes it for every moved collider.
  Bounds WorldBounds() const { return BoundsOn(Node(), size_, offset_); }
  // The same for a box of this size and offset on a node.
  static Bounds BoundsOn(const SceneNode& node, Vec2 size, Vec2 offset) {
    const Vec3 scale = node.WorldScale();
    const Vec3 center = node.TransformPoint(Vec3(offset));
    return {center.XY(), {std::abs(size.x * scale.x), std::abs(size.y * scale.y)}};
  }
  // The same, where the node's placement is at hand (see
  // SceneNode::PlacementAtHand); false, and nothing written, otherwise.
  static bool BoundsAtHand(const SceneNode& node, Vec2 size, Vec2 offset, Bounds& out) {
    Vec3 center, scale;
    if (!node.PlacementAtHand(Vec3(offset), center, scale)) return false;
    out = {center.XY(), {std::abs(size.x * scale.x), std::abs(size.y * scale.y)}};
    return true;
  }
  // Queries see it only while it is enabled and its node is active.
  bool IsQueryable() const { return IsActiveAndEnabled(); }
  // The component that stands for this collider in the game, when one has
  // said so: a query's hit then leads to it without a search of the node.
  Component* Owner() const { return owner_; }
  void SetOwner(Component* owner) {
    owner_ = owner;
    ++colliderClock_;
  }
  // Moves on whenever any collider is registered, removed, destroyed or
  // given an owner: what was read from colliders (their owners, their
  // places in the physics world) at one count still holds at the same.
  static uint64_t ColliderClock() { return colliderClock_; }
  ~BoxCollider() override { ++colliderClock_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Physics;
  Vec2 size_;
  Vec2 offset_;
  int body_ = -1;  // slot in the physics world while registered
  Component* owner_ = nullptr;
  inline static uint64_t colliderClock_ = 0;
};

}  // namespace gf
