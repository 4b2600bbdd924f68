// 2D physics queries over axis-aligned box colliders: a box cast that reports
// every hit nearest first, and a point query. A uniform grid keeps queries
// cheap whatever the board's size.
#pragma once

#include <vector>

#include "platform/Math.h"

namespace gf {

class BoxCollider;

struct CastHit {
  BoxCollider* collider = nullptr;
  Vec2 point;          // the contact point in world space
  float distance = 0;  // along the cast direction, 0 when overlapping at the start
};

class Physics {
 public:
  Physics();
  ~Physics();
  Physics(const Physics&) = delete;
  Physics& operator=(const Physics&) = delete;

  // Sweeps a box (world centre and size, not rotated) along a unit direction
  // over a distance; fills `hits` with every enabled collider it touches,
  // nearest first (ties in registration order). Returns the count.
  int BoxCastAll(Vec2 center, Vec2 size, Vec2 direction, float distance,
                 std::vector<CastHit>& hits) const;
  // The enabled collider that contains a world point (the one registered last
  // when several do), or null.
  BoxCollider* OverlapPoint(Vec2 point) const;

 private:
  friend class BoxCollider;
  void Add(BoxCollider& collider);
  void Remove(BoxCollider& collider);
  struct Impl;
  Impl* impl_;
};

}  // namespace gf
