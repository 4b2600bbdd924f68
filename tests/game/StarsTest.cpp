#include <gtest/gtest.h>

#include <string>

#include "tests/app/DriverHarness.h"
#include "game/LevelStars.h"
#include "game/UIManager.h"
#include "platform/ui/UiImage.h"

namespace gf {
namespace {

// Every group of the fixture's board leaves by its arrow: four taps win.
constexpr const char* kWin =
    "wait 3\ntap-cell 0 0\nwait 1\ntap-cell 1 0\nwait 1\ntap-cell 2 2\nwait 1\ntap-cell 3 1\nwait 8\ndump\n";

class StarsTest : public DriverHarness {
 protected:
  void SetUp() override { StartGame("history/levels.json"); }
  // Level 8: past the lessons, with the hint and the restart button.
  static std::string OnLevel8(const std::string& script) { return "frames 1\nload 7\n" + script; }
};

struct AidCase {
  const char* name;
  const char* help;  // taken before the winning taps
  int stars;
};

TEST_F(StarsTest, AWinIsWorthLessForEachKindOfHelp) {
  const AidCase cases[] = {
      {"no help", "", 3},
      {"one hint", "wait 3\npress hint\nwait 1\n", 2},
      {"one restart", "wait 3\npress restart\n", 2},
      {"a hint and a restart", "wait 3\npress hint\nwait 1\npress restart\n", 1},
      {"two restarts", "wait 3\npress restart\nwait 3\npress restart\n", 1},
  };
  for (const AidCase& c : cases) {
    SCOPED_TRACE(c.name);
    driver.reset();
    game.reset();  // one engine at a time
    StartGame("history/levels.json");
    const nlohmann::json d = Run(OnLevel8(std::string(c.help) + kWin));
    ASSERT_TRUE(d["shown"]["win"].get<bool>());
    EXPECT_EQ(d["stars"], c.stars);
    EXPECT_EQ(d["store"][LevelStars::Key(7)], c.stars);
    // The win window shows the stars earned, the rest hollow.
    const UIManager& windows = *UIManager::Instance;
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(windows.winStars[static_cast<size_t>(i)]->Color() == Rgba::White(), i < c.stars) << "star " << i;
  }
}

TEST_F(StarsTest, TheLevelKeepsItsBestAndAWinStartsTheCountAfresh) {
  Run(OnLevel8(std::string("wait 3\npress restart\nwait 3\npress restart\n") + kWin));
  EXPECT_EQ(game->GetEngine().Store().GetInt(LevelStars::Key(7)), 1);
  // Back to the level from the next one: no help taken on this attempt yet.
  nlohmann::json d = Run(std::string("press next\nwait 1\nload 7\n") + kWin);
  EXPECT_EQ(d["stars"], 3);
  EXPECT_EQ(d["store"][LevelStars::Key(7)], 3);
  // A worse win later leaves the best alone.
  d = Run(std::string("press next\nwait 1\nload 7\nwait 3\npress restart\nwait 3\npress restart\n") + kWin);
  EXPECT_EQ(d["stars"], 1);
  EXPECT_EQ(d["store"][LevelStars::Key(7)], 3);
}

TEST(LevelStarsTable, ShowsEarnedStarsFilledAndAddsUpTheBest) {
  MemoryKeyValueStore store;
  store.SetInt(LevelStars::Key(0), 3);
  store.SetInt(LevelStars::Key(2), 2);
  store.SetInt(LevelStars::Key(3), 99);  // a hand-edited store counts at most three
  EXPECT_EQ(LevelStars::Total(store, 4), 8);
  EXPECT_EQ(LevelStars::Glyphs(2), "★★☆");
  EXPECT_EQ(LevelStars::Glyphs(0), "");
}

}  // namespace
}  // namespace gf
