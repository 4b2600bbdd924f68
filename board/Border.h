// One edge piece of a cell: shown toward a neighbour of the same group, so
// that a group reads as one shape.
#pragma once

#include "records/MoveDirection.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteView.h"

namespace gf {

struct Border {
  MoveDirection Direction = MoveDirection::Up;  // the side of the cell it lies on
  Ref<SpriteView> renderer;
};

}  // namespace gf
