// The direction of a cell's arrow, and the unit step it stands for in the
// world and on the grid. Rows count from the bottom, so Up is +y in both.
#pragma once

#include <array>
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

// The world step of a direction; (0, 0) for a value outside the four.
constexpr Vec2 WorldStep(MoveDirection direction) {
  switch (direction) {
    case MoveDirection::Up: return {0, 1};
    case MoveDirection::Down: return {0, -1};
    case MoveDirection::Left: return {-1, 0};
    case MoveDirection::Right: return {1, 0};
  }
  return {0, 0};
}

// The grid step (column, row) of a direction; (0, 0) for a value outside the four.
constexpr Vec2i GridStep(MoveDirection direction) {
  switch (direction) {
    case MoveDirection::Up: return {0, 1};
    case MoveDirection::Down: return {0, -1};
    case MoveDirection::Left: return {-1, 0};
    case MoveDirection::Right: return {1, 0};
  }
  return {0, 0};
}

// The four grid steps in the order up, down, left, right: the neighbour
// offsets of the group search and of the arrow placement.
constexpr std::array<Vec2i, 4> kGridSteps = {
    GridStep(MoveDirection::Up), GridStep(MoveDirection::Down),
    GridStep(MoveDirection::Left), GridStep(MoveDirection::Right)};

}  // namespace gf
