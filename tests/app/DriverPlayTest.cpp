// Small boards played through the driver as a quick or unlucky player would,
// where the game once stalled.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

using nlohmann::json;

class DriverPlayTest : public DriverHarness {
 protected:
  static bool OnTheLattice(const json& cell) {
    for (const json& v : cell["local"]) {
      const double twice = v.get<double>() * 2;
      if (std::abs(twice - std::round(twice)) > 1e-3) return false;
    }
    return true;
  }
};

// An L of three cells moving Right, blocked by a tile moving Up: a second
// tap during the squash once found the squashed way clear and left the L
// off the lattice, never to move again.
TEST_F(DriverPlayTest, TapsDuringABlockedGroupsSquashLeaveEveryCellOnTheLattice) {
  StartGame("driver/double-tap.json");
  for (int gap = 0; gap <= 10; ++gap) {
    const std::string tap = "tap-cell 2 1\n";
    const json d = Run("load 0\nframes 4\n" + tap + "frames " + std::to_string(gap) + "\n" + tap + tap +
                       "frames 30\ndump\n");
    for (const json& cell : d["cells"]) {
      EXPECT_EQ(cell["state"], "idle") << cell["name"] << " with " << gap << " frames between taps";
      EXPECT_TRUE(OnTheLattice(cell)) << cell["name"] << " at " << cell["local"] << " with " << gap
                                      << " frames between taps";
    }
  }
}

}  // namespace
}  // namespace gf
