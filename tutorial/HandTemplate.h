// The pointing hand the tutorial puts over a cell: a hand sprite among the
// board's sprites, its fingertip at the node's origin, tapping in a loop,
// with a spark at each press.
#pragma once

#include "platform/Math.h"
#include "platform/SceneNode.h"

namespace gf {

struct HandData {
  Vec2 size{1.6f, 1.6f};        // world units
  Vec2 tipOffset{0.18f, -0.7f};  // the sprite's centre from its fingertip
  int sortingOrder = 500;       // above every cell, moving or not
  float swipeDuration = 0.6f;
  float tapDuration = 0.25f;
};

// The hand over the world, under `parent`.
SceneNode& InstantiateHand(SceneNode& parent, const HandData& data = {});

}  // namespace gf
