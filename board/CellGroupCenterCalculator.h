// Where a group's single arrow goes: at the middle of a long path through a
// chain-like group, at the centre of the bounding box of a compact or looped
// one.
#pragma once

#include <array>
#include <functional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "records/MoveDirection.h"
#include "platform/core/Math.h"

namespace gf {

class Cell;

class CellGroupCenterCalculator final {
 public:
  using CellLookup = std::function<Cell*(Vec2i)>;
  // The group's cells in group-search order, with a set for membership tests;
  // every walk over it follows that order.
  struct CellSet {
    std::vector<Cell*> order;
    std::unordered_set<const Cell*> members;
    bool Contains(const Cell* cell) const { return members.contains(cell); }
  };
  using ParentMap = std::unordered_map<Cell*, Cell*>;

  // Neighbour order everywhere here: up, down, left, right.
  static constexpr std::array<Vec2i, 4> Directions = kGridSteps;

  static Vec3 GetArrowWorldPosition(const std::vector<Cell*>& group, const CellLookup& getCell);
  // Cells with exactly one group neighbour.
  static std::vector<Cell*> GetEndCells(const CellSet& group, const CellLookup& getCell);
  // Two breadth-first searches: from start to the farthest cell a, then from
  // a to the farthest cell b; the middle of the path from a to b.
  static Vec3 GetPathCenter(Cell* start, const CellSet& group, const CellLookup& getCell);
  // Fills parent and returns the last cell dequeued.
  static Cell* BFS(Cell* start, const CellSet& group, const CellLookup& getCell, ParentMap& parent);
  // From the search's start to end, both included.
  static std::vector<Cell*> RestorePath(Cell* end, const ParentMap& parent);
  static Vec3 GetGeometricCenter(const std::vector<Cell*>& group);
};

}  // namespace gf
