#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "hint/HintManager.h"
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
}

bool SomethingMoves(const json& d) {
  for (const json& cell : d["cells"])
    if (cell["state"] == "moving" || cell["state"] == "drifting") return true;
  return false;
}

// The bulb stays lit while the tap's group and sand fly; a press then waits
// and is answered once everything rests, with no second press.
TEST_F(HintTest, APressWhileThingsFlyIsAnsweredOnceTheyRest) {
  json d = Run("frames 1\nload 7\nwait 3\npress hint\nframes 1\ndump\n");
  ASSERT_TRUE(d["hint"].contains("cell")) << d["hint"];
  const json first = d["hint"]["cell"];
  d = Run("tap-cell " + std::to_string(first[0].get<int>()) + " " + std::to_string(first[1].get<int>()) +
          "\nframes 1\ndump\n");
  ASSERT_TRUE(SomethingMoves(d));
  EXPECT_TRUE(d["buttons"].contains("hint")) << "the bulb takes presses while things fly";

  d = Run("press hint\nframes 1\ndump\n");
  ASSERT_TRUE(SomethingMoves(d));
  EXPECT_EQ(d["hint"], nullptr) << "not answered before the board rests";
  int frames = 0;
  for (; frames < 600 && d["hint"] == nullptr; ++frames) d = Run("frames 1\ndump\n");
  ASSERT_TRUE(d["hint"].contains("cell")) << d["hint"];
  EXPECT_FALSE(SomethingMoves(d));
  EXPECT_TRUE(d["shown"]["hand"]);
  EXPECT_NE(d["hint"]["cell"], first) << "the next tap of the line, not the one made";
}

// A search that cannot answer in time says so for a while, and a press
// after it has found its line is answered.
TEST_F(HintTest, SaysThereIsNoHintRightNowWhenNoLineIsFoundInTime) {
  Run("frames 1\nload 7\nframes 1\n");
  HintManager& hint = *HintManager::Instance;
  const long long work = hint.workPerFrame;
  hint.workPerFrame = 0;  // a search that gets nowhere
  json d = Run("wait 3\npress hint\nframes 8\ndump\n");
  EXPECT_EQ(d["hint"], nullptr) << "still within the time to answer";
  d = Run("frames 7\ndump\n");
  EXPECT_EQ(d["hint"], json({{"noHint", true}}));
  EXPECT_TRUE(d["shown"]["noHint"]);
  d = Run("wait 2\ndump\n");
  EXPECT_FALSE(d["shown"]["noHint"]) << "the note goes by itself";
  EXPECT_EQ(d["hint"], nullptr);

  hint.workPerFrame = work;
  d = Run("frames 2\npress hint\nframes 1\ndump\n");
  EXPECT_TRUE(d["hint"].contains("cell")) << d["hint"];
}

// The window's and the page's pace: a slice of each frame on the clock.
TEST_F(HintTest, OnTheClockThePressIsAnsweredAsWell) {
  Run("frames 1\nload 7\nframes 1\n");
  HintManager::Instance->pace = HintManager::Pace::Clock;
  const json d = Run("wait 3\npress hint\nframes 1\ndump\n");
  EXPECT_TRUE(d["hint"].contains("cell")) << d["hint"];
}

TEST_F(HintTest, SaysThereIsNoHintRightNowWhenTheSearchGivesUp) {
  Run("frames 1\nload 7\nframes 1\n");
  HintManager::Instance->limits.maxStates = 1;
  const json d = Run("wait 3\npress hint\nframes 1\ndump\n");
  EXPECT_EQ(d["hint"], json({{"noHint", true}})) << "at once, not after the time to answer";
  EXPECT_TRUE(d["shown"]["noHint"]);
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
