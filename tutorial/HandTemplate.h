// The pointing hand the tutorial puts over a cell: a hand sprite among the
// board's sprites, its fingertip at the node's origin, tapping in a loop,
// with a spark at each press. It follows the node it is told to point at.
#pragma once

#include "platform/core/Math.h"
#include "platform/scene/SceneNode.h"

namespace gf {

struct HandData {
  // World units, in the art's proportions (200 x 240).
  Vec2 size{1.2f, 1.44f};
  // The sprite's centre from its fingertip, which is near the top, a little
  // left of the middle.
  Vec2 tipOffset{0.144f, -0.714f};
  int sortingOrder = 500;       // above every cell, moving or not
  float swipeDuration = 0.6f;
  float tapDuration = 0.25f;
};

// The hand over the world, under `parent`.
SceneNode& InstantiateHand(SceneNode& parent, const HandData& data = {});

}  // namespace gf
