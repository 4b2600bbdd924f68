// One row of the board's grid: an entry per column, empty where no cell was
// authored or the cell has left the board.
#pragma once

#include <vector>

#include "platform/core/Ref.h"

namespace gf {

class Cell;

struct CellRow {
  // Weak, so that a cell destroyed behind the grid's back (the "Clear Grid"
  // command) reads as an empty entry instead of dangling.
  std::vector<Ref<Cell>> cells;
};

}  // namespace gf
