// Which corner of a cell an inner-corner piece fills.
#pragma once

#include <cstdint>

namespace gf {

enum class CornerType : int32_t { UpRight = 0, UpLeft = 1, DownRight = 2, DownLeft = 3 };

}  // namespace gf
