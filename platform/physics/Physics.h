// 2D physics queries over axis-aligned box colliders: a box cast that reports
// every hit nearest first, and a point query. A uniform grid keeps queries
// cheap whatever the board's size.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"
#include "platform/core/Math.h"

namespace gf {

// A world-space rectangle, edges included.
struct Area {
  Vec2 min;
  Vec2 max;
};

struct CastHit {
  BoxCollider* collider = nullptr;
  Vec2 point;          // the contact point in world space
  float distance = 0;  // along the cast direction, 0 when overlapping at the start
};

// Queries always see the current world transforms: before answering, the
// colliders under nodes moved since the last query are refreshed (all of them
// when that is cheaper). "Touching" means the interiors meet: boxes that only
// share an edge, or a box sliding along another's side, do not hit; a box
// moving head-on into a face hits it, also at distance 0.
class Physics final : public Scene::MovedReader {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Sweeps a box (world centre and size, not rotated) along a unit direction
  // over a distance; fills `hits` with every enabled collider it touches,
  // nearest first (ties in registration order), except `ignore`: the
  // caster's own collider, which a cast from its own box always touches.
  // Returns the count. The contact point is the middle of where the boxes
  // meet; for an overlap at the start, the middle of the overlap.
  int BoxCastAll(Vec2 center, Vec2 size, Vec2 direction, float distance,
                 std::vector<CastHit>& hits, const BoxCollider* ignore = nullptr) const;
  // The first hit of the same cast, if any: what a look-ahead needs, without
  // gathering and sorting every hit.
  bool BoxCastFirst(Vec2 center, Vec2 size, Vec2 direction, float distance, CastHit& hit,
                    const BoxCollider* ignore = nullptr) const;
  // The area a box cast sweeps over, as the casts take it.
  static Area SweptArea(Vec2 center, Vec2 size, Vec2 direction, float distance) {
    if (!(distance > 0)) distance = 0;
    const Vec2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
    const Vec2 travel = direction * distance;
    return {center - half + Vec2{std::min(travel.x, 0.0f), std::min(travel.y, 0.0f)},
            center + half + Vec2{std::max(travel.x, 0.0f), std::max(travel.y, 0.0f)}};
  }

  // Clearance: whether anything but a set of colliders lies in or near an
  // area. "Near" reaches a hair beyond rounding, so that a false answer
  // proves every box cast whose swept area lies within can only touch the
  // passable colliders: a moving group asks this to spare the casts of the
  // members that trail a member of their own. ClearPassable begins a new set.
  void ClearPassable();
  void AddPassable(const BoxCollider& collider) { AddPassable(SlotOf(collider)); }
  void AddPassable(int slot);
  void AddPassable(std::span<const int> slots);
  bool AnyOtherNear(const Area& area) const;

  // A collider's world bounds as the queries see them: the same values as
  // its WorldBounds, kept from the last refresh while it is queryable.
  Bounds CurrentBounds(const BoxCollider& collider) const { return CurrentBounds(SlotOf(collider), collider); }
  // A collider's place in the world, for a caller that keeps it so as not to
  // read the collider again: it holds while BoxCollider::ColliderClock() stays the
  // same. Negative while the collider is not registered.
  static int SlotOf(const BoxCollider& collider) { return collider.body_; }
  // The same bounds, by the collider's current slot.
  Bounds CurrentBounds(int slot, const BoxCollider& collider) const;
  // The same for many colliders at once, into `out` (as long as `slots`).
  void CurrentBounds(std::span<const int> slots, std::span<const BoxCollider* const> colliders,
                     std::span<Bounds> out) const;
  // The enabled collider that contains a world point, edges included (the
  // one registered last when several do), or null.
  BoxCollider* OverlapPoint(Vec2 point) const;

  // Refreshes the sole collider on a node that has just moved, while the
  // frame has the node at hand (the scene calls it after the update that
  // moved it): the next query then passes the node by unless it (or a
  // parent) moves again. True when no other collider lies below it, so that
  // the scene's list has nothing more to tell of it. Queries are right
  // without it; it only moves the work to where the node's memory is
  // already loaded.
  bool CatchUp(const SceneNode& node) override;

  // Registered colliders, enabled or not.
  int ColliderCount() const;

 private:
  friend class BoxCollider;
  void Add(BoxCollider& collider);
  void Remove(BoxCollider& collider);
  void SetQueryable(BoxCollider& collider, bool queryable);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gf
