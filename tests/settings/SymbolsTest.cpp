#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

using nlohmann::json;

class SymbolsTest : public DriverHarness {
 protected:
  void SetUp() override { StartGame("comforts/levels.json"); }

  // Whether every idle tile and every waiting form slot shows its symbol
  // (true), none does (false); anything else fails.
  static bool Shown(const json& d) {
    int on = 0, off = 0;
    for (const json& cell : d["cells"])
      if (cell["state"] == "idle") (cell["symbol"] ? on : off)++;
    for (const json& form : d["forms"])
      for (const json& slot : form["slots"])
        if (!slot["occupied"]) (slot["symbol"] ? on : off)++;
    EXPECT_TRUE(on == 0 || off == 0) << on << " shown, " << off << " hidden";
    return on > 0;
  }
};

TEST_F(SymbolsTest, SwitchIsOffUntilPressedAndKeptInTheStore) {
  json d = Run("wait 3\ndump\n");
  EXPECT_FALSE(d["store"].contains("symbols_enabled"));
  EXPECT_FALSE(Shown(d));

  d = Run("press pause\npress symbols\nframes 1\ndump\n");
  EXPECT_EQ(d["store"]["symbols_enabled"], 1);
  EXPECT_TRUE(Shown(d)) << "at once, under the pause window";

  // A cell that leaves keeps no symbol on its tile; its slot's symbol goes
  // as the cell claims it, and the rest keep theirs.
  d = Run("press resume\ntap-cell 0 0\nwait 3\ndump\n");
  EXPECT_TRUE(Shown(d));
  d = Run("load 1\nframes 1\ndump\n");
  EXPECT_TRUE(Shown(d)) << "a new board reads the switch";

  d = Run("wait 3\npress pause\npress symbols\nframes 1\ndump\n");
  EXPECT_EQ(d["store"]["symbols_enabled"], 0);
  EXPECT_FALSE(Shown(d));
}

}  // namespace
}  // namespace gf
