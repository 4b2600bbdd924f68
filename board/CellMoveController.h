// Moves a tapped cell's connected group as one: finds the group on the grid,
// starts one shared move when every member's way is clear, or squashes the
// group towards its centre when any member is blocked.
#pragma once

#include <array>
#include <vector>

#include "records/MoveDirection.h"
#include "platform/core/Math.h"

namespace gf {

class Cell;

class CellMoveController final {
 public:
  // The order of each cell's neighbours, and so of the group list.
  static constexpr std::array<Vec2i, 4> NeighbourOffsets = kGridSteps;
  static constexpr const char* kBounceRootName = "BounceRoot";
  static constexpr float kBounceScale = 0.9f;
  static constexpr float kBounceDuration = 0.08f;

  // Does nothing while paused or out of play.
  static void OnCellClicked(Cell& start);
  // Starts one move of the whole group, as a tap whose way is clear does.
  static void StartMove(std::vector<Cell*> group);
  // The start cell's connected group on the grid (same colour, direction and
  // GroupId, 4-connected), start first, then breadth first.
  static std::vector<Cell*> FindConnectedCells(Cell& start);
  static void PlayGroupBounce(const std::vector<Cell*>& group);

 private:
  // At most four, so kept inline: the search runs over whole boards at a
  // level's start.
  struct Neighbours {
    std::array<Cell*, 4> cells{};
    size_t count = 0;
    Cell* const* begin() const { return cells.data(); }
    Cell* const* end() const { return cells.data() + count; }
  };
  // The cells at the four grid positions next to the cell's index, in
  // NeighbourOffsets order, empty positions skipped.
  static Neighbours GetNeighbours(const Cell& cell);
};

}  // namespace gf
