// One row of a form, leftmost slot first.
#pragma once

#include <vector>

#include "tray/SlotData.h"

namespace gf {

struct SlotsRow {
  std::vector<SlotData> slots;
};

}  // namespace gf
