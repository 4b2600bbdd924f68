// The board's authoring commands ("Cache Cells", "Init Arrows", "Clear Grid",
// "Update Borders") run on the game's own board code, outside the game: the
// board is built in a scene of its own and the command's result read back.
#pragma once

#include <string>
#include <vector>

#include "records/CellLibrary.h"
#include "level/LevelList.h"
#include "platform/core/Math.h"

namespace gf {

// One group's arrow, where the board puts it.
struct ArrowPlacement {
  std::string cellName;  // the group's first cell, which carries the arrow
  Vec2i index;
  int groupSize = 0;
  Vec3 local;  // under the grid root, one unit per cell
};

// The pieces one cell shows: edges toward group neighbours, inner corners
// and the centre fill.
struct CellPieces {
  std::string cellName;
  Vec2i index;
  std::vector<std::string> borders;  // "up", "down", "left", "right"
  std::vector<std::string> corners;  // "ur", "ul", "dr", "dl"
  bool centerFill = false;
};

class BoardAuthoring final {
 public:
  // "Cache Cells": every cell's index from its position, as the board derives
  // it; the log lines the command writes are appended to `log`.
  static void CacheCells(BoardData& board, const CellLibrary& library,
                         std::vector<std::string>& log);
  // "Init Arrows": one arrow per connected group, in the board's order.
  static std::vector<ArrowPlacement> InitArrows(const LevelData& level, const CellLibrary& library);
  // "Clear Grid": the board keeps no cells.
  static void ClearGrid(BoardData& board);
  // "Update Borders": the pieces of every cell, in the board's order.
  static std::vector<CellPieces> UpdateBorders(const LevelData& level, const CellLibrary& library);

  // The shipped colour library (the pieces and arrows do not depend on it,
  // but a board cannot be built without one).
  static CellLibrary ShippedLibrary();
};

}  // namespace gf
