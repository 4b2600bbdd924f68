// The benchmarks' big board: columns of one colour and direction each, every
// column its own group, so every column can move at once without blocking
// its neighbours, as on a big shipped board.
#pragma once

#include <cstddef>

#include "level/LevelList.h"
#include "records/CellLibrary.h"

namespace gf::bench {

inline CellLibrary ColumnsLibrary() {
  return CellLibrary({{ColorId::Cell, Rgba::White(), "tile"},
                      {ColorId::Blue, {0.2f, 0.4f, 1, 1}, "tile"},
                      {ColorId::Red, {1, 0.3f, 0.3f, 1}, "tile"}});
}

inline LevelData ColumnsLevel(int width, int height) {
  LevelData level;
  BoardData& board = level.levelTemplate;
  board.width = width;
  board.height = height;
  board.cells.reserve(static_cast<std::size_t>(width) * height);
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      CellData cell;
      cell.name = "Cell";
      cell.position = {x - (width - 1) * 0.5f, y - (height - 1) * 0.5f, 0};
      cell.index = {x, y};
      cell.colorId = (x % 2 == 0) ? ColorId::Blue : ColorId::Red;
      cell.direction = MoveDirection::Up;
      cell.groupId = x;
      board.cells.push_back(cell);
    }
  }
  return level;
}

}  // namespace gf::bench
