// The daily level: a board made from the date alone, the same bytes on
// every device, and proven winnable by the solver before it is shown.
// Every choice comes from integer arithmetic on the game's own mixing rule,
// never from a library's distributions, which differ between the native
// build and the browser's.
#pragma once

#include <cstdint>
#include <vector>

#include "daily/DailyDate.h"
#include "level/LevelList.h"

namespace gf {

struct DailyLevelResult {
  LevelData level;
  // The solver's winning line: the cell tapped at each tap.
  std::vector<int> solution;
  // Boards made before this one was proven (0: the first was).
  int attempt = 0;
};

class DailyLevel final {
 public:
  // The most boards tried before one is proven; never reached in practice,
  // but it bounds the work on a phone whatever the date.
  static constexpr int kMaxAttempts = 64;

  // The level of `date`. Always a level: should every attempt fail, the
  // last resort is a board any order of taps wins.
  static DailyLevelResult Make(const DailyDate& date);

  // A 32-bit hash of a level's bytes as the game reads them, to tell two
  // makers' dailies apart.
  static std::uint32_t Hash(const LevelData& level);
};

}  // namespace gf
