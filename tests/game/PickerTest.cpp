// The level picker on the shipped pack, long enough to scroll: the wheel and
// the keys move it, a line says where in the list it stands, and a locked
// tile answers a tap.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Game.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

using nlohmann::json;

class PickerTest : public DriverHarness {
 protected:
  // On level 41 of the shipped pack, the furthest reached, at a phone's size.
  void SetUp() override {
    // Both keys hold indices counted from zero, so 40 stands for level 41, and the levels from
    // index 41 on start out locked.
    auto store = std::make_unique<MemoryKeyValueStore>();
    store->SetInt("LEVEL_INDEX", 40);
    store->SetInt("LEVEL_MAX", 40);
    GameOptions options;
    options.store = std::move(store);
    options.screen = {375, 667};
    std::string error;
    game = Game::Create(std::move(options), error);
    ASSERT_TRUE(game) << error;
    driver = std::make_unique<Driver>(*game, DriverSettings{});
    // Kept as the baseline: the tests compare later dumps with this one, so they need not know
    // which row the picker opens on.
    open = Run("wait 3\npress pause\npress levels\nframes 1\ndump\n");
  }
  // inView holds level numbers counted from one, unlike the button names and levelIndex. The
  // helpers need a dump taken while the picker is open.
  static int First(const json& d) { return d["picker"]["inView"][0]; }
  static int Last(const json& d) { return d["picker"]["inView"][1]; }
  json open;
};

TEST_F(PickerTest, OpensOnTheCurrentLevelAndSaysWhereItStands) {
  ASSERT_TRUE(open["shown"]["picker"]);
  EXPECT_LE(First(open), 41);
  EXPECT_GE(Last(open), 41);
  EXPECT_EQ(open["picker"]["place"], std::to_string(First(open)) + "\u2013" + std::to_string(Last(open)) + " of 300");
  const json& thumb = open["picker"]["thumb"];
  EXPECT_GT(thumb[3].get<float>(), 0) << "a thumb shows how far down the list it is";
  EXPECT_LT(thumb[3].get<float>(), 667 / 2.0f);
}

TEST_F(PickerTest, TheWheelAndTheKeysScrollItAndNotTheBoard) {
  const json scale = open["map"]["scale"];
  const float thumbY = open["picker"]["thumb"][1];
  json d = Run("wheel 187 300 -2\nframes 1\ndump\n");
  // Tiles stand five to a row, so a first number that grows by 10 means 10 / 5 = 2 rows.
  const int rows = (First(d) - First(open)) / 5;
  EXPECT_EQ(rows, 2) << "a notch is a row, towards the player is down the list";
  // Heights grow upwards here, so a thumb further down has the smaller y.
  EXPECT_LT(d["picker"]["thumb"][1].get<float>(), thumbY) << "the thumb goes down with it";
  EXPECT_EQ(d["map"]["scale"], scale) << "the board behind stays as it was";

  d = Run("wheel 187 300 1\nframes 1\ndump\n");
  // The moves add up across runs: 10 tiles down, then one notch back, leaves 5. Two Down keys make
  // that 15 and one Up 10.
  EXPECT_EQ(First(d), First(open) + 5);
  d = Run("key Down\nkey Down\nframes 1\ndump\n");
  EXPECT_EQ(First(d), First(open) + 15);
  d = Run("key Up\nframes 1\ndump\n");
  EXPECT_EQ(First(d), First(open) + 10);

  // Far more notches than there are rows, so the list has to be stopped by its end.
  d = Run("wheel 187 300 100\nframes 1\ndump\n");
  EXPECT_EQ(First(d), 1) << "it stops at the top";
  EXPECT_EQ(d["picker"]["scroll"], 0);
  d = Run("wheel 187 300 -100\nframes 1\ndump\n");
  EXPECT_EQ(Last(d), 300) << "and at the bottom";
  EXPECT_EQ(d["picker"]["scroll"], d["picker"]["maxScroll"]);
}

TEST_F(PickerTest, ALockedTileShakesAndSaysSoForAMoment) {
  json d = Run("wheel 187 300 -2\nframes 1\ndump\n");
  // Button names count from zero, so level-49 is the tile of level 50. The two notches before
  // bring it into view, since a tile out of view has no button to press.
  ASSERT_TRUE(d["buttons"].contains("level-49"));
  const json before = d["buttons"]["level-49"];
  d = Run("press level-49\nframes 3\ndump\n");
  EXPECT_EQ(d["picker"]["note"], "Level 50 is locked");
  EXPECT_NE(d["buttons"]["level-49"][0], before[0]) << "it shakes";
  EXPECT_EQ(d["levelIndex"], 40) << "and loads nothing";
  EXPECT_TRUE(d["isPause"]);

  d = Run("wait 2\ndump\n");
  EXPECT_EQ(d["picker"]["note"], "") << "on real time, though the game is paused";
  // The whole entry is compared, so a shake that left even a small offset would show.
  EXPECT_EQ(d["buttons"]["level-49"], before) << "the tile is back in its place";
  d = Run("press level-39\nframes 1\ndump\n");
  EXPECT_EQ(d["levelIndex"], 39) << "an open one loads";
}

}  // namespace
}  // namespace gf
