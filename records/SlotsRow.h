// One row of a form, leftmost slot first.
#pragma once

#include <vector>

#include "records/SlotData.h"

namespace gf {

struct SlotsRow {
  std::vector<SlotData> slots;
};

}  // namespace gf
