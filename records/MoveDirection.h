// The direction of a cell's arrow, and the unit step it stands for in the
// world and on the grid. Rows count from the bottom, so Up is +y in both.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/core/Math.h"

namespace gf {

enum class MoveDirection : std::int32_t {
  Up = 0,
  Down = 1,
  Left = 2,
  Right = 3,
};

constexpr bool IsMoveDirection(int value) { return value >= 0 && value <= 3; }

// Up, down, left, right: the order in which neighbours are searched.
constexpr std::array<MoveDirection, 4> kMoveDirections = {
    MoveDirection::Up, MoveDirection::Down, MoveDirection::Left, MoveDirection::Right};

// The grid step (column, row) of each direction, in the enumeration's
// order, which is also up, down, left, right: the neighbour offsets of the
// group search and of the arrow placement.
constexpr std::array<Vec2i, 4> kGridSteps = {{{0, 1}, {0, -1}, {-1, 0}, {1, 0}}};

// The grid step of a direction; (0, 0) for a value outside the four.
constexpr Vec2i GridStep(MoveDirection direction) {
  const int d = static_cast<int>(direction);
  return IsMoveDirection(d) ? kGridSteps[static_cast<std::size_t>(d)] : Vec2i{0, 0};
}

// The world step of a direction: its grid step, as rows and the world's y
// both count upward.
constexpr Vec2 WorldStep(MoveDirection direction) {
  const Vec2i step = GridStep(direction);
  return {static_cast<float>(step.x), static_cast<float>(step.y)};
}

}  // namespace gf
