// The keyboard's place on the board: one group of tiles at a time, stepped
// to the nearest group in a direction, and handed on to the nearest group
// when its own leaves the board.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gf {

class Cell;
class LevelController;

class BoardFocus {
 public:
  // A cell of the focused group; null while the focus is on no group.
  Cell* Focused() const;
  // The focused group's cells, empty without one.
  std::vector<Cell*> Group() const;
  bool IsPlaced() const { return placed_; }

  // Puts the focus on the board if it is not there yet.
  void Place(LevelController& board);
  // Follows the board: a new board starts the focus in its middle; a group
  // gone from the board hands it to the resting group nearest where that
  // one stood (none while every group moves).
  void Keep(LevelController& board);
  // To the nearest resting group in that direction; stays where there is none.
  void Step(LevelController& board, Vec2 direction);
  void Clear();

 private:
  void FocusNearest(LevelController& board, Vec2 point);

  Ref<Cell> cell_;
  Ref<LevelController> board_;
  Vec2 at_;  // the focused group's middle, in the board's own coordinates
  bool placed_ = false;
};

}  // namespace gf
