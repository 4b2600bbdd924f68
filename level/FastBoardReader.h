// Reads a board file written the plain way the pack is written straight into
// a BoardData, with no JSON tree in between: every start reads the whole pack.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/LevelList.h"

namespace gf {

class FastBoardReader final {
 public:
  // The board, its authoring warnings appended to `warnings`; or nothing,
  // with `warnings` untouched, as soon as the text strays from that plain
  // way in any respect (an escape, an unusual number, an unknown or repeated
  // key, a value out of range, bad JSON). The strict reader then reads it and
  // says what is wrong, if anything is. Whatever this accepts, the strict
  // reader reads to the same board and the same warnings.
  static std::optional<BoardData> Read(std::string_view text, std::vector<std::string>& warnings);
};

}  // namespace gf
