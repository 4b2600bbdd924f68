/*
 * Plays scripts through the real game and reads its JSON dumps to check how progress is kept and
 * shown. LEVEL_INDEX is the level last loaded and LEVEL_MAX the furthest reached; loading, winning
 * and picking change them differently, and the tests follow both through chains of runs in which
 * each run goes on from the state the last one left. The fixture class serves the small list. The
 * other tests build their own game, because they need a prepared store, a broken board or the long
 * shipped pack.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "game/GameManager.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

using nlohmann::json;

// Eight small levels: each won by two taps, but the seventh, which no tap
// can win.
class ProgressTest : public DriverHarness {
 protected:
  // A new game for each test, so no progress passes from one to the next. Indices run from 0 to 7.
  void SetUp() override { StartGame("comforts/levels.json"); }

  // From the intro to the result: both groups of the pair board leave.
  static constexpr const char* kWin = "wait 3\ntap-cell 0 0\ntap-cell 2 2\nwait 7\n";

  // Gives -1 when the key is missing, which no real level index can equal, so a store that was
  // never written is not taken for level 0.
  static int LevelMax(const json& d) { return d["store"].value("LEVEL_MAX", -1); }
};

TEST_F(ProgressTest, FurthestLevelSurvivesBackPickAndRestartAndRisesOnlyByWinningAtIt) {
  // Loading index 3 is enough to raise the furthest level to 3, with no win before it.
  json d = Run("frames 1\nload 3\nframes 1\ndump\n");
  EXPECT_EQ(LevelMax(d), 3) << "a level loaded is a level reached";

  d = Run("wait 3\npress pause\npress previous\nframes 1\ndump\n");
  EXPECT_EQ(d["levelIndex"], 2);
  EXPECT_EQ(d["store"]["LEVEL_INDEX"], 2);
  EXPECT_EQ(LevelMax(d), 3) << "Back never lowers it";

  d = Run("wait 3\npress pause\npress restart\nframes 1\ndump\n");
  EXPECT_EQ(LevelMax(d), 3);
  // Winning index 2 opens index 3, which was reached already, so the furthest level stays at 3.
  d = Run(std::string(kWin) + "dump\n");
  EXPECT_TRUE(d["shown"]["win"]);
  EXPECT_EQ(LevelMax(d), 3) << "winning a level behind it leaves it";

  // Goes on from the win window, and reaches the picker by way of the next level's pause window.
  // The pick of 1 is allowed because it lies below the furthest level.
  d = Run("press next\nwait 3\npress pause\npress levels\nframes 1\npick 1\nframes 1\ndump\n");
  EXPECT_EQ(d["levelIndex"], 1);
  EXPECT_FALSE(d["isPause"]) << "a picked level starts in play, as a load from the pause window does";
  EXPECT_FALSE(d["shown"]["picker"]);
  EXPECT_FALSE(d["shown"]["pause"]);
  EXPECT_EQ(LevelMax(d), 3) << "the picker never lowers it";

  // The level won is now the furthest itself, so the value goes from 3 to 4. LEVEL_INDEX stays at
  // 3, since the next level is opened but not yet loaded.
  d = Run("press pause\npress levels\nframes 1\npick 3\n" + std::string(kWin) + "dump\n");
  EXPECT_EQ(d["levelIndex"], 3);
  EXPECT_TRUE(d["shown"]["win"]);
  EXPECT_EQ(LevelMax(d), 4) << "winning the furthest level opens the next";
  EXPECT_EQ(d["store"]["LEVEL_INDEX"], 3) << "the stored index keeps its meaning";
}

TEST_F(ProgressTest, PickerOffersReachedLevelsMarksTheCurrentAndLocksTheRest) {
  // Loading index 2 makes 0, 1 and 2 reached, and leaves index 3 as the first locked one.
  json d = Run("frames 1\nload 2\nwait 3\npress pause\npress levels\nframes 1\ndump\n");
  EXPECT_TRUE(d["shown"]["picker"]);
  for (const char* open : {"level-0", "level-1", "level-2"}) EXPECT_TRUE(d["buttons"].contains(open)) << open;
  EXPECT_FALSE(d["buttons"].contains("resume")) << "the picker covers the pause window";
  // Past the furthest level reached: the tile answers, and loads nothing.
  d = Run("press level-3\nframes 1\ndump\n");
  // The note counts levels from one, so the tile level-3 speaks of level 4.
  EXPECT_EQ(d["picker"]["note"], "Level 4 is locked");
  EXPECT_TRUE(d["shown"]["picker"]);
  EXPECT_EQ(d["levelIndex"], 2);

  // Both commands fail, hence the false and the look at the errors. Index 5 exists but is locked,
  // while 99 is past the end of the list; these messages give the index as it was typed, counted
  // from zero.
  Run("pick 5\npick 99\n", false);
  EXPECT_NE(errors.find("error: line 1: level 5 is locked"), std::string::npos) << errors;
  EXPECT_NE(errors.find("error: line 2: no level 99"), std::string::npos) << errors;

  d = Run("press close\nframes 1\ndump\n");
  EXPECT_FALSE(d["shown"]["picker"]);
  EXPECT_TRUE(d["shown"]["pause"]) << "closing the picker goes back to where it was opened";
  EXPECT_EQ(d["levelIndex"], 2);
}

TEST_F(ProgressTest, WinningTheLastLevelShowsTheEndingThatLeadsToAnyLevel) {
  // Index 7 is the last of the eight levels, so there is no next one to offer.
  json d = Run("frames 1\nload 7\n" + std::string(kWin) + "dump\n");
  EXPECT_TRUE(d["shown"]["ending"]);
  EXPECT_FALSE(d["shown"]["win"]) << "no Next that would load the last level again";
  EXPECT_FALSE(d["buttons"].contains("next"));
  EXPECT_EQ(d["levelIndex"], 7);

  d = Run("press levels\nframes 1\ndump\n");
  EXPECT_TRUE(d["shown"]["picker"]);
  d = Run("pick 0\nframes 1\ndump\n");
  EXPECT_EQ(d["levelIndex"], 0);
  EXPECT_FALSE(d["shown"]["ending"]);
  EXPECT_FALSE(d["shown"]["picker"]);
}

// A store from before the furthest level was kept: the level last loaded
// counts as reached, and nothing else changes.
TEST(ProgressStoreTest, StoreWithoutTheNewKeysStartsAsBefore) {
  // Only the old key is set, so LEVEL_MAX has to be worked out from LEVEL_INDEX at the start.
  auto store = std::make_unique<MemoryKeyValueStore>();
  store->SetInt("LEVEL_INDEX", 4);
  GameOptions options;
  options.levelsPath = std::string(GRAINFALL_TEST_DATA) + "/comforts/levels.json";
  options.store = std::move(store);
  std::string error;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  // Declared after the game it drives, so it is destroyed before it.
  Driver driver(*game, {});
  std::istringstream script("frames 1\ndump\n");
  std::ostringstream out, err;
  ASSERT_EQ(driver.Run(script, out, err), 0) << err.str();
  const json d = json::parse(out.str());
  EXPECT_EQ(d["levelIndex"], 4);
  EXPECT_EQ(d["store"]["LEVEL_MAX"], 4);
  // A setting the player never touched must not be written just by starting, and its absence means
  // cells without symbols.
  EXPECT_FALSE(d["store"].contains("symbols_enabled"));
  for (const json& cell : d["cells"]) EXPECT_FALSE(cell["symbol"]);
}

// With boards read at their levels' loads, a refused board is told at that
// load and changes nothing: the level in play and the stored progress stay.
TEST(ProgressStoreTest, RefusedBoardAtItsLoadKeepsTheLevelInPlayAndTheProgress) {
  namespace fs = std::filesystem;
  // The process id keeps test runs that go on side by side out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("grainfall-onload-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "boards");
  const fs::path from = fs::path(GRAINFALL_TEST_DATA) / "comforts";
  json list = json::parse(std::ifstream(from / "levels.json"));
  // Only the second level is pointed at the bad board; the first stays good, so there is a level
  // in play to keep.
  list["levels"][1]["board"] = "boards/bad.json";
  std::ofstream(dir / "levels.json") << list.dump();
  for (const auto& entry : fs::directory_iterator(from / "boards"))
    fs::copy_file(entry.path(), dir / "boards" / entry.path().filename());
  // The cell has a position but no colorId. The temporary stream closes at the end of the
  // statement, so the text is on disk before the game reads it.
  std::ofstream(dir / "boards/bad.json") << R"({"cells": [{"position": [0, 0]}]})";

  GameOptions options;
  options.levelsPath = (dir / "levels.json").string();
  // Without this the refusal could not be met at a load: Create has to succeed here with the bad
  // board in the list.
  options.boardsOnLoad = true;
  std::string error;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  Driver driver(*game, {});
  // The refused load is not a script error, so Run still returns 0.
  std::istringstream script("frames 1\nwait 3\nload 1\nframes 1\ndump\n");
  std::ostringstream out, err;
  ASSERT_EQ(driver.Run(script, out, err), 0) << err.str();
  const json d = json::parse(out.str());
  EXPECT_EQ(d["levelIndex"], 0);
  EXPECT_EQ(d["store"]["LEVEL_INDEX"], 0);
  EXPECT_EQ(d["store"]["LEVEL_MAX"], 0);
  EXPECT_FALSE(d["cells"].empty()) << "the level in play stays";
  // The message names the file, the place in it and the key, so that whoever wrote the board can
  // find the mistake.
  EXPECT_EQ(game->Manager().BoardError(),
            (dir / "boards/bad.json").string() + ": cells[0].colorId: missing; this key is required");
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gf

namespace gf {
namespace {

// The shipped pack is longer than the picker's card: the grid scrolls under
// a finger, tiles outside the card hide, and a drag begun on a tile picks
// nothing.
TEST(PickerScrollTest, LongPackScrollsUnderAFingerAndPickReachesAnyTile) {
  auto store = std::make_unique<MemoryKeyValueStore>();
  // Indices 0 to 39 are open, but no LEVEL_INDEX is set, so the game starts on level 0 and the
  // picker opens at the top of the list.
  store->SetInt("LEVEL_MAX", 39);
  GameOptions options;
  options.store = std::move(store);
  std::string error;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  Driver driver(*game, {});
  // Adds the dump itself and parses the last line printed. It checks with EXPECT because ASSERT
  // returns without a value, which a lambda that returns JSON cannot do.
  auto run = [&driver](const std::string& lines) {
    std::istringstream script(lines + "dump\n");
    std::ostringstream out, err;
    EXPECT_EQ(driver.Run(script, out, err), 0) << err.str();
    std::string last;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) last = line;
    return json::parse(last);
  };
  json d = run("wait 3\npress pause\npress levels\nframes 1\n");
  ASSERT_TRUE(d["buttons"].contains("level-0"));
  EXPECT_FALSE(d["buttons"].contains("level-39")) << "below the card until scrolled to";

  const json tile = d["buttons"]["level-5"];
  const int x = tile[0].get<int>(), y = tile[1].get<int>();
  // Larger y is higher up, so the finger drags upwards and pulls the later rows into the card. It
  // goes down on level-5, an open tile, so a drag mistaken for a tap would load that level. Each
  // step gets a frame of its own.
  d = run("down 0 " + std::to_string(x) + " " + std::to_string(y) + "\nframes 1\nmove 0 " + std::to_string(x) + " " +
          std::to_string(y + 300) + "\nframes 1\nmove 0 " + std::to_string(x) + " " + std::to_string(y + 900) +
          "\nframes 1\nup 0\nframes 1\n");
  EXPECT_TRUE(d["shown"]["picker"]) << "the drag picked nothing";
  EXPECT_EQ(d["levelIndex"], 0);
  EXPECT_FALSE(d["buttons"].contains("level-0")) << "scrolled out of the card";
  EXPECT_TRUE(d["buttons"].contains("level-39"));

  // The level is 0 before and after, so it is the closed picker that shows the pick was taken,
  // though the tile was out of the card.
  d = run("pick 0\nframes 1\n");
  EXPECT_EQ(d["levelIndex"], 0);
  EXPECT_FALSE(d["shown"]["picker"]);
  // The same from the other side: index 39 is picked with no scrolling first.
  d = run("wait 3\npress pause\npress levels\nframes 1\npick 39\nframes 1\n");
  EXPECT_EQ(d["levelIndex"], 39);
}

}  // namespace
}  // namespace gf
