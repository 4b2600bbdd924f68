#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

using nlohmann::json;

// The small list: pair boards won in two taps; the seventh (the first to
// offer the hint, and the restart lesson's) a red and a blue cell that block
// each other, so that no win is left from the start.
class HintTest : public DriverHarness {
 protected:
  void SetUp() override { StartGame("comforts/levels.json"); }
};

TEST_F(HintTest, OfferedFromItsLevelOnAndNeverDuringATutorialStep) {
  json d = Run("frames 1\nload 5\nwait 3\ndump\n");
  EXPECT_FALSE(d["shown"]["hintButton"]) << "before the first level that offers it";
  d = Run("load 6\nwait 3\ndump\n");
  EXPECT_TRUE(d["shown"]["restartTutorial"]);
  EXPECT_FALSE(d["shown"]["hintButton"]) << "the restart lesson is running";
  Run("press hint\n", false);
  EXPECT_NE(errors.find("no button 'hint'"), std::string::npos) << errors;
  d = Run("press restart\nwait 3\ndump\n");
  EXPECT_TRUE(d["buttons"].contains("hint"));
  EXPECT_EQ(d["hint"], nullptr);
}

TEST_F(HintTest, PointsTheHandAtAWinningTapUntilTheTap) {
  json d = Run("frames 1\nload 7\nwait 3\npress hint\nframes 1\ndump\n");
  ASSERT_TRUE(d["hint"].contains("cell")) << d["hint"];
  EXPECT_TRUE(d["shown"]["hand"]);
  EXPECT_FALSE(d["tutorial"]["active"]) << "the hint is no tutorial step";
  const json cell = d["hint"]["cell"];

  d = Run("tap-cell " + std::to_string(cell[0].get<int>()) + " " + std::to_string(cell[1].get<int>()) +
          "\nframes 1\ndump\n");
  EXPECT_EQ(d["hint"], nullptr);
  EXPECT_FALSE(d["shown"]["hand"]);
  EXPECT_FALSE(d["buttons"].contains("hint")) << "no hint while a group moves";
}

TEST_F(HintTest, SaysNoWinIsLeftAndOffersARestart) {
  json d = Run("frames 1\nload 6\npress restart\nwait 3\npress hint\nframes 1\ndump\n");
  EXPECT_EQ(d["hint"], json({{"noWin", true}}));
  EXPECT_TRUE(d["shown"]["noWin"]);
  EXPECT_FALSE(d["shown"]["hand"]);

  d = Run("press close\nframes 1\ndump\n");
  EXPECT_FALSE(d["shown"]["noWin"]);
  EXPECT_EQ(d["hint"], nullptr);

  d = Run("press hint\nframes 1\npress restart\nframes 1\ndump\n");
  EXPECT_FALSE(d["shown"]["noWin"]);
  EXPECT_EQ(d["hint"], nullptr);
  EXPECT_EQ(d["levelIndex"], 6);
  EXPECT_FALSE(d["isGame"]) << "the level starts over with its intro";
}

}  // namespace
}  // namespace gf
