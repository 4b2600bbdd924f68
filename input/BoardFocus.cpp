/*
 * Keeps the keyboard focus as one cell that stands for its whole connected group; the group is
 * found afresh from the board whenever it is needed. Place switches the focus on, Keep checks it
 * against the board, and Step scores the other resting groups by direction. The remembered middle
 * outlives the cell, so a lost focus can be handed to a group nearby.
 */
#include "input/BoardFocus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/Cell.h"
#include "board/CellMoveController.h"
#include "board/LevelController.h"

namespace gf {
namespace {

struct Group {
  Cell* first = nullptr;
  Vec2 middle;
  bool holds = false;  // holds the given cell
};

Vec2 Where(const Cell& cell) { return cell.Node().LocalPosition().XY(); }

Vec2 Middle(const std::vector<Cell*>& cells) {
  Vec2 sum;
  for (const Cell* cell : cells) sum = sum + Where(*cell);
  // The empty case avoids a division by zero.
  return cells.empty() ? sum : sum * (1.0f / static_cast<float>(cells.size()));
}

bool IsOnBoard(const LevelController& board, const Cell* cell) {
  const auto& cells = board.ActiveCells();
  return cell && std::find(cells.begin(), cells.end(), cell) != cells.end();
}

// The groups a tap could set going: a group already on its way is no target.
std::vector<Group> RestingGroups(const LevelController& board, const Cell* focused) {
  std::vector<Group> groups;
  std::vector<const Cell*> seen;
  for (Cell* cell : board.ActiveCells()) {
    if (cell->IsMoving() || std::find(seen.begin(), seen.end(), cell) != seen.end()) continue;
    const std::vector<Cell*> members = CellMoveController::FindConnectedCells(*cell);
    // Marking all members lists a group once, under its first resting cell in the board's order.
    seen.insert(seen.end(), members.begin(), members.end());
    const bool holds = std::find(members.begin(), members.end(), focused) != members.end();
    groups.push_back({cell, Middle(members), holds});
  }
  return groups;
}

// Straight ahead counts for more than aside, so that a row of groups is
// walked in order rather than zigzagged.
float StepCost(Vec2 offset, Vec2 direction) {
  // With direction (1, 0), a group at offset (3, 1) costs 3 + 2 * 1 = 5 and one at (4, 0) costs 4,
  // so the farther group straight ahead wins.
  const float along = offset.x * direction.x + offset.y * direction.y;
  // Groups behind or level with the focus cost infinity, which never passes the strict comparison
  // in Step.
  if (along <= 0.01f) return std::numeric_limits<float>::infinity();
  const float aside = std::abs(offset.x * direction.y - offset.y * direction.x);
  return along + 2 * aside;
}

}  // namespace

Cell* BoardFocus::Focused() const { return placed_ ? cell_.Get() : nullptr; }

std::vector<Cell*> BoardFocus::Group() const {
  Cell* cell = Focused();
  return cell ? CellMoveController::FindConnectedCells(*cell) : std::vector<Cell*>{};
}

// The board and the last middle stay, so placing the focus again on the same board resumes near
// where it was.
void BoardFocus::Clear() {
  placed_ = false;
  cell_ = nullptr;
}

void BoardFocus::Place(LevelController& board) {
  placed_ = true;
  Keep(board);
}

void BoardFocus::Keep(LevelController& board) {
  if (!placed_) return;
  if (board_.Get() != &board) {
    board_ = &board;
    cell_ = nullptr;
    std::vector<Cell*> all(board.ActiveCells().begin(), board.ActiveCells().end());
    at_ = Middle(all);
  }
  Cell* cell = cell_.Get();
  // A group that is moving but still on the board keeps the focus, and the middle follows it.
  if (IsOnBoard(board, cell)) {
    at_ = Middle(CellMoveController::FindConnectedCells(*cell));
    return;
  }
  FocusNearest(board, at_);
}

void BoardFocus::FocusNearest(LevelController& board, Vec2 point) {
  // If no group rests, the cell stays null but the middle is kept, so the next Keep searches from
  // the same point.
  cell_ = nullptr;
  float best = std::numeric_limits<float>::infinity();
  for (const auto& group : RestingGroups(board, nullptr)) {
    const float d = Distance(group.middle, point);
    if (d < best) {
      best = d;
      cell_ = group.first;
      at_ = group.middle;
    }
  }
}

void BoardFocus::Step(LevelController& board, Vec2 direction) {
  Keep(board);
  Cell* focused = cell_.Get();
  if (!focused) return;
  float best = std::numeric_limits<float>::infinity();
  for (const auto& group : RestingGroups(board, focused)) {
    if (group.holds) continue;
    // Costs are measured from the old middle, so the loop changes only the cell.
    const float cost = StepCost(group.middle - at_, direction);
    if (cost < best) {
      best = cost;
      cell_ = group.first;
    }
  }
  // Brings the middle up to the newly chosen group.
  Keep(board);
}

}  // namespace gf
