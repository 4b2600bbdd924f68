// What makes a board unplayable as designed: cells stacked on one spot and
// forms that can never be filled. The game refuses such a board, the
// designer's validate lists every one of them.
#pragma once

#include <string>
#include <vector>

#include "level/LevelList.h"

namespace gf {

struct BoardError {
  std::string place;  // within the board, as the loader names places: "cells[3]", "tray.forms"
  std::string message;
};

class BoardCheck final {
 public:
  // Every error of the board, cells first, then forms.
  static std::vector<BoardError> Errors(const BoardData& board);
};

}  // namespace gf
