// The outlines a generated board can take: which places of its width x
// height grid hold cells. Cells still leave by the grid's edge; a place
// outside the outline is open floor that groups slide across.
#pragma once

#include <string>
#include <vector>

namespace gf {

class BoardShape final {
 public:
  // The names `grainfall-author generate --shape` takes.
  static const std::vector<std::string>& Names();
  static bool Known(const std::string& name);

  // Row-major, row 0 at the bottom; true where a cell may stand.
  static std::vector<char> Mask(const std::string& name, int width, int height);
};

}  // namespace gf
