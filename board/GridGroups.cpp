/*
 * Walks a board's cells as flat slot numbers, y * width + x, to gather groups and place their
 * arrows. The constructor decides whether slots can stand for cells; when they cannot, the slot
 * arrays stay empty, so Covers must be checked before Find, Found or ArrowWorldPosition. Find
 * floods one group and stamps its slots with a running number, which InGroup, Search and
 * ArrowWorldPosition compare against, so these three speak of the latest group alone.
 */
#include "board/GridGroups.h"

#include <algorithm>

#include "board/Cell.h"
#include "board/CellGroupCenterCalculator.h"
#include "board/CellMoveController.h"
#include "board/LevelController.h"

namespace gf {
namespace {

Vec3 PositionOf(const Cell* cell) { return cell->Node().WorldPosition(); }

}  // namespace

GridGroups::GridGroups(const LevelController& board) : board_(board) {
  const std::vector<CellRow>& grid = board.Grid();
  height_ = static_cast<int>(grid.size());
  width_ = grid.empty() ? 0 : static_cast<int>(grid.front().cells.size());
  // The cells find their neighbours on the board of the level in play.
  covers_ = LevelController::instance == &board;
  for (int y = 0; covers_ && y < height_; ++y) {
    const std::vector<Ref<Cell>>& row = grid[static_cast<size_t>(y)].cells;
    covers_ = static_cast<int>(row.size()) == width_;
    for (int x = 0; covers_ && x < width_; ++x) {
      const Cell* cell = row[static_cast<size_t>(x)].Get();
      // An empty entry passes; a cell whose own index names another slot ends both loops through
      // their conditions.
      covers_ = !cell || cell->Index == Vec2i{x, y};
    }
  }
  // A cell the grid does not hold at its index (outside it, or a later cell
  // at the same index) is reached by no neighbour search.
  for (const Cell* cell : board.ActiveCells()) {
    if (!covers_) break;
    covers_ = board.GetCell(cell->Index) == cell;
  }
  if (!covers_) return;
  const size_t slots = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  groupOf_.assign(slots, 0);
  seenBy_.assign(slots, 0);
  cameFrom_.assign(slots, -1);
}

int GridGroups::SlotOf(Vec2i index) const {
  // Without the test of x, index {5, 0} on a grid 5 wide would become slot 5, which is {0, 1}, and
  // a group could join across the board's edge.
  if (index.x < 0 || index.y < 0 || index.x >= width_ || index.y >= height_) return -1;
  return index.y * width_ + index.x;
}

Cell* GridGroups::CellAt(int slot) const { return board_.GetCell({slot % width_, slot / width_}); }

bool GridGroups::Found(const Cell& cell) const {
  const int slot = SlotOf(cell.Index);
  return slot >= 0 && groupOf_[static_cast<size_t>(slot)] != 0;
}

bool GridGroups::InGroup(Vec2i index) const {
  const int slot = SlotOf(index);
  return slot >= 0 && groupOf_[static_cast<size_t>(slot)] == groups_;
}

// As CellMoveController::FindConnectedCells: colour and direction as the
// start's, GroupId as the cell it is reached from.
const std::vector<Cell*>& GridGroups::Find(Cell& start) {
  // A new number makes InGroup drop the previous group at once, while the old stamps stay non-zero
  // for Found.
  ++groups_;
  group_.clear();
  group_.push_back(&start);
  groupOf_[static_cast<size_t>(SlotOf(start.Index))] = groups_;
  // group_ is both the result and the queue; the loop goes by index because push_back can move the
  // storage.
  for (size_t next = 0; next < group_.size(); ++next) {
    const Cell* current = group_[next];
    for (Vec2i offset : CellMoveController::NeighbourOffsets) {
      const Vec2i at = current->Index + offset;
      Cell* n = board_.GetCell(at);
      if (!n || InGroup(at)) continue;
      if (n->ColorId() != start.ColorId() || n->MoveDirection() != start.MoveDirection() ||
          n->GetGroupId() != current->GetGroupId())
        continue;
      groupOf_[static_cast<size_t>(SlotOf(at))] = groups_;
      group_.push_back(n);
    }
  }
  return group_;
}

int GridGroups::Search(int start) const {
  // Raising the number voids the marks of earlier searches, so seenBy_ needs no clearing.
  ++searches_;
  queue_.clear();
  queue_.push_back(start);
  seenBy_[static_cast<size_t>(start)] = searches_;
  cameFrom_[static_cast<size_t>(start)] = -1;
  for (size_t next = 0; next < queue_.size(); ++next) {
    const int current = queue_[next];
    const Vec2i index{current % width_, current / width_};
    for (Vec2i d : CellGroupCenterCalculator::Directions) {
      if (!InGroup(index + d)) continue;
      const int n = SlotOf(index + d);
      if (seenBy_[static_cast<size_t>(n)] == searches_) continue;
      seenBy_[static_cast<size_t>(n)] = searches_;
      cameFrom_[static_cast<size_t>(n)] = current;
      queue_.push_back(n);
    }
  }
  // Slots are queued in order of distance, so the last is one of the farthest from start.
  return queue_.back();
}

// As CellGroupCenterCalculator::GetArrowWorldPosition: the middle of the
// longest path between two ends of a chain, else the middle of the box.
Vec3 GridGroups::ArrowWorldPosition() const {
  if (group_.empty()) return {};
  if (group_.size() == 1) return PositionOf(group_.front());
  int firstEnd = -1, ends = 0;
  for (const Cell* cell : group_) {
    int neighbours = 0;
    for (Vec2i d : CellGroupCenterCalculator::Directions)
      if (InGroup(cell->Index + d)) ++neighbours;
    if (neighbours != 1) continue;
    if (ends++ == 0) firstEnd = SlotOf(cell->Index);
  }
  if (ends < 2) return CellGroupCenterCalculator::GetGeometricCenter(group_);
  // The first search goes from an end to a farthest slot a, the second from a to a farthest slot
  // b; cameFrom_ then leads from b back to a.
  const int a = Search(firstEnd);
  const int b = Search(a);
  std::vector<int> path;
  for (int step = b; step >= 0; step = cameFrom_[static_cast<size_t>(step)]) path.push_back(step);
  std::reverse(path.begin(), path.end());
  const size_t n = path.size();
  // Five slots give path[2]; four give the point halfway between path[1] and path[2].
  if (n % 2 == 1) return PositionOf(CellAt(path[n / 2]));
  return (PositionOf(CellAt(path[n / 2 - 1])) + PositionOf(CellAt(path[n / 2]))) * 0.5f;
}

}  // namespace gf
