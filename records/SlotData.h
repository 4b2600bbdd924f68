// One grid position of a form: the colour its slot wants, or a hole.
#pragma once

#include "records/ColorId.h"

namespace gf {

struct SlotData {
  // None marks a hole: the form builds no slot there.
  gf::ColorId colorId = gf::ColorId::None;
};

}  // namespace gf
