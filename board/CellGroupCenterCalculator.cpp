/*
 * Turns a cell group into one world position for its arrow. GetArrowWorldPosition reduces the list
 * to a CellSet, and GetEndCells looks there for cells with a single neighbour. Two or more such
 * ends lead to GetPathCenter, which runs BFS twice and RestorePath once; otherwise
 * GetGeometricCenter takes over. Nothing is kept between calls, and adjacency comes from getCell
 * each time, so the grid must not change during a call.
 */
#include "board/CellGroupCenterCalculator.h"

#include <algorithm>
#include <deque>
#include <unordered_set>

#include "board/Cell.h"

namespace gf {
namespace {

Vec3 PositionOf(const Cell* cell) { return cell->Node().WorldPosition(); }

// A neighbour counts only when the lookup finds a live member of the group.
Cell* GroupNeighbour(const Cell* cell, Vec2i offset, const CellGroupCenterCalculator::CellSet& group,
                     const CellGroupCenterCalculator::CellLookup& getCell) {
  Cell* n = getCell(cell->Index + offset);
  return n && group.Contains(n) ? n : nullptr;
}

}  // namespace

Vec3 CellGroupCenterCalculator::GetArrowWorldPosition(const std::vector<Cell*>& group,
                                                      const CellLookup& getCell) {
  if (group.empty()) return {};
  if (group.size() == 1) return PositionOf(group.front());
  CellSet set;
  set.order.reserve(group.size());
  set.members.reserve(group.size());
  // A repeated cell keeps its first place only: A, B, A becomes A, B.
  for (Cell* cell : group)
    if (set.members.insert(cell).second) set.order.push_back(cell);
  const std::vector<Cell*> ends = GetEndCells(set, getCell);
  // A 2 x 2 block has no ends, since each cell has two neighbours; a ring with one tail has one.
  if (ends.size() < 2) return GetGeometricCenter(group);
  return GetPathCenter(ends.front(), set, getCell);
}

std::vector<Cell*> CellGroupCenterCalculator::GetEndCells(const CellSet& group,
                                                          const CellLookup& getCell) {
  std::vector<Cell*> ends;
  for (Cell* cell : group.order) {
    int neighbours = 0;
    for (Vec2i d : Directions)
      if (GroupNeighbour(cell, d, group, getCell)) ++neighbours;
    if (neighbours == 1) ends.push_back(cell);
  }
  return ends;
}

Cell* CellGroupCenterCalculator::BFS(Cell* start, const CellSet& group, const CellLookup& getCell,
                                     ParentMap& parent) {
  std::deque<Cell*> queue{start};
  std::unordered_set<const Cell*> visited;
  visited.reserve(group.order.size());
  visited.insert(start);
  parent.reserve(group.order.size());
  parent[start] = nullptr;
  // Cells leave the queue in order of distance, so the last one out is among the farthest;
  // Directions order settles ties.
  Cell* last = start;
  while (!queue.empty()) {
    Cell* current = queue.front();
    queue.pop_front();
    last = current;
    for (Vec2i d : Directions) {
      Cell* n = GroupNeighbour(current, d, group, getCell);
      // Marked when queued, not when dequeued, so a cell reachable two ways keeps its first,
      // shortest parent.
      if (!n || !visited.insert(n).second) continue;
      parent[n] = current;
      queue.push_back(n);
    }
  }
  return last;
}

std::vector<Cell*> CellGroupCenterCalculator::RestorePath(Cell* end, const ParentMap& parent) {
  std::vector<Cell*> path;
  // Stops after the search's start, whose parent is null.
  for (Cell* step = end; step;) {
    path.push_back(step);
    const auto it = parent.find(step);
    step = it == parent.end() ? nullptr : it->second;
  }
  std::reverse(path.begin(), path.end());
  return path;
}

Vec3 CellGroupCenterCalculator::GetPathCenter(Cell* start, const CellSet& group,
                                              const CellLookup& getCell) {
  ParentMap parent;
  // Without cycles this finds the group's longest path; with them, a shortest route between two
  // distant cells.
  Cell* a = BFS(start, group, getCell, parent);
  parent.clear();
  Cell* b = BFS(a, group, getCell, parent);
  const std::vector<Cell*> path = RestorePath(b, parent);
  const size_t n = path.size();
  // The path holds at least b. Five cells give index 2; four give the midpoint of indices 1 and 2.
  if (n % 2 == 1) return PositionOf(path[n / 2]);
  return (PositionOf(path[n / 2 - 1]) + PositionOf(path[n / 2])) * 0.5f;
}

Vec3 CellGroupCenterCalculator::GetGeometricCenter(const std::vector<Cell*>& group) {
  if (group.empty()) return {};
  // Seeded from a real cell, so the world origin never stretches the box.
  Vec3 min = PositionOf(group.front());
  Vec3 max = min;
  for (const Cell* cell : group) {
    const Vec3 p = PositionOf(cell);
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
  }
  // Midpoint of the extremes, not the mean: x of 0, 0 and 3 gives 1.5, and duplicates change
  // nothing.
  return (min + max) * 0.5f;
}

}  // namespace gf
