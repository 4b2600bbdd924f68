// A board's groups and their arrows' places, found over the grid's slots
// instead of sets and maps of cells: a big board's load places thousands of
// arrows, and a set per group cost more than the rest of the search.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace gf {

class Cell;
class LevelController;

class GridGroups final {
 public:
  explicit GridGroups(const LevelController& board);

  // Whether every cell the grid holds stands in the slot of its own index,
  // and the board is the one the cells ask for their neighbours. Only then
  // is a cell the same as its slot, and the answers below are those of
  // CellMoveController::FindConnectedCells and
  // CellGroupCenterCalculator::GetArrowWorldPosition, cell for cell and bit
  // for bit; otherwise ask those.
  bool Covers() const { return covers_; }

  // Whether an earlier Find took in this cell.
  bool Found(const Cell& cell) const;
  // The group of `start`, in the order the group search visits it.
  const std::vector<Cell*>& Find(Cell& start);
  // Where the arrow of the group last found goes.
  Vec3 ArrowWorldPosition() const;

 private:
  // -1 outside the grid.
  int SlotOf(Vec2i index) const;
  Cell* CellAt(int slot) const;
  bool InGroup(Vec2i index) const;
  // A breadth-first search of the group from `start`, which notes where it
  // came to each slot from; the slot it reached last.
  int Search(int start) const;

  const LevelController& board_;
  int width_ = 0;
  int height_ = 0;
  bool covers_ = false;
  // The number of the group each slot's cell was found in; 0: none yet.
  std::vector<uint32_t> groupOf_;
  uint32_t groups_ = 0;
  std::vector<Cell*> group_;
  // For the searches within a group: which search saw a slot last, and the
  // slot it came from (-1 at its start).
  mutable std::vector<uint32_t> seenBy_;
  mutable std::vector<int> cameFrom_;
  mutable std::vector<int> queue_;
  mutable uint32_t searches_ = 0;
};

}  // namespace gf
