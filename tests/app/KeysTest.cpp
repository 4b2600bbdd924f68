// Keyboard play through the driver's `key`: the focus ring's walk over the
// board, a level won and its windows worked by keys alone, and a pointer
// player who never sees a ring.
#include <gtest/gtest.h>

#include <string>

#include "app/Driver.h"
#include "app/Game.h"
#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

using nlohmann::json;

class KeysTest : public DriverHarness {
 protected:
  void StartShipped(int level = 0) {
    GameOptions options;
    options.startLevel = level;
    std::string error;
    game = Game::Create(std::move(options), error);
    ASSERT_TRUE(game) << error;
    driver = std::make_unique<Driver>(*game, DriverSettings{});
  }
  json Key(const std::string& name) { return Run("key " + name + "\nframes 1\ndump\n"); }
};

// Single tiles in a cross about the middle, and one beside the top arm:
// the arrows go straight to the arm, not aside to the nearer-looking tile.
TEST_F(KeysTest, ArrowsStepToTheNearestGroupThatWay) {
  StartGame("keys/cross.json");
  EXPECT_TRUE(Run("frames 2\ndump\n")["focus"].is_null());
  EXPECT_EQ(Key("Right")["focus"], json({2, 2})) << "the first arrow shows the ring in the middle";
  struct Case {
    const char* key;
    json to;
    const char* back;
  };
  for (const Case& c : {Case{"Right", {4, 2}, "Left"}, Case{"Left", {0, 2}, "Right"},
                        Case{"Up", {2, 4}, "Down"}, Case{"Down", {2, 0}, "Up"}}) {
    EXPECT_EQ(Key(c.key)["focus"], c.to) << c.key;
    EXPECT_EQ(Key(c.key)["focus"], c.to) << c.key << " again: nothing further that way";
    EXPECT_EQ(Key(c.back)["focus"], json({2, 2})) << c.back;
  }
  EXPECT_EQ(Key("Up")["focus"], json({2, 4}));
  EXPECT_EQ(Key("Right")["focus"], json({3, 4})) << "the tile beside the arm";
}

TEST_F(KeysTest, APointerPutsTheRingAway) {
  StartGame("keys/cross.json");
  EXPECT_FALSE(Run("frames 2\nkey Left\nframes 1\ndump\n")["focus"].is_null());
  json d = Run("tap 5 5\nframes 1\ndump\n");
  EXPECT_TRUE(d["focus"].is_null());
  EXPECT_TRUE(d["focusButton"].is_null());
}

// The first level's lesson lets only its own group go: a player who walks
// the board and presses Enter on every group in turn wins it, then takes
// the win window's button to the next level.
TEST_F(KeysTest, TheFirstLevelIsWonByKeysAlone) {
  StartShipped();
  json d = Run("wait 4\ndump\n");
  const char* walk[] = {"Right", "Down", "Left", "Up"};
  for (int step = 0; step < 40 && !d["shown"]["win"].get<bool>(); ++step) {
    Run("key Return\nwait 1.5\n");
    d = Run(std::string("key ") + walk[step % 4] + "\nframes 1\ndump\n");
  }
  ASSERT_TRUE(d["shown"]["win"].get<bool>()) << "not won by keys: " << d["shown"].dump();
  EXPECT_TRUE(d["focus"].is_null()) << "no board ring over the win window";
  d = Run("wait 2\nkey Tab\nframes 1\ndump\n");
  ASSERT_TRUE(d["focusButton"].is_string());
  for (int i = 0; i < 5 && d["focusButton"] != "next"; ++i) d = Key("Tab");
  ASSERT_EQ(d["focusButton"], "next") << d["buttons"].dump() << d["shown"].dump();
  EXPECT_EQ(Run("key Return\nwait 1\ndump\n")["levelIndex"], 1);
}

// Escape pauses; Tab walks the pause window's buttons, Enter presses one;
// the picker's tiles take Tab and Enter too.
TEST_F(KeysTest, ThePauseWindowAndThePickerWorkByKeys) {
  StartGame("keys/cross.json");
  json d = Run("frames 2\nkey Escape\nframes 1\ndump\n");
  ASSERT_TRUE(d["shown"]["pause"].get<bool>());
  d = Key("Tab");
  for (int i = 0; i < 10 && d["focusButton"] != "levels"; ++i) d = Key("Tab");
  ASSERT_EQ(d["focusButton"], "levels");
  d = Key("Return");
  ASSERT_TRUE(d["shown"]["picker"].get<bool>());
  for (int i = 0; i < 10 && d["focusButton"] != "level-0"; ++i) d = Key("Right");
  ASSERT_EQ(d["focusButton"], "level-0");
  d = Run("key Return\nframes 2\ndump\n");
  EXPECT_FALSE(d["shown"]["picker"].get<bool>());
  EXPECT_FALSE(d["shown"]["pause"].get<bool>());
  EXPECT_FALSE(d["isPause"].get<bool>());
}

// A board that stalls: the lose window opens with its button in focus, and
// Enter restarts the level.
TEST_F(KeysTest, TheLoseWindowAnswersEnter) {
  StartGame("driver/stall.json");
  json d = Run("frames 2\ndump\n");
  for (int step = 0; step < 10 && !d["shown"]["lose"].get<bool>(); ++step)
    d = Run("key Return\nwait 1.5\nkey Right\nframes 1\ndump\n");
  ASSERT_TRUE(d["shown"]["lose"].get<bool>());
  EXPECT_EQ(d["focusButton"], "restart");
  d = Run("key Return\nframes 2\ndump\n");
  EXPECT_FALSE(d["shown"]["lose"].get<bool>());
  EXPECT_TRUE(d["isGame"].get<bool>());
}

TEST_F(KeysTest, HAsksTheHint) {
  StartShipped(7);
  EXPECT_TRUE(Run("wait 4\ndump\n")["hint"].is_null());
  EXPECT_FALSE(Run("key h\nwait 1\ndump\n")["hint"].is_null());
}

TEST_F(KeysTest, PlusAndMinusZoom) {
  StartShipped();
  const double start = Run("wait 4\ndump\n")["map"]["scale"];
  const double in = Run("key plus\nwait 0.5\ndump\n")["map"]["scale"];
  EXPECT_GT(in, start);
  EXPECT_LT(Run("key minus\nkey minus\nwait 0.5\ndump\n")["map"]["scale"].get<double>(), in);
}

}  // namespace
}  // namespace gf
