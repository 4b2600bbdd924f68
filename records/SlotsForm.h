// One form of the tray as the designer wrote it: rows of wanted colours, top
// row first. Rows may differ in length; a shorter row fills the left columns.
#pragma once

#include <vector>

#include "records/SlotsRow.h"

namespace gf {

struct SlotsForm {
  std::vector<SlotsRow> rows;
};

}  // namespace gf
