// The interface as a player meets it, through the driver: the pause window
// and its buttons, the switches, the result windows and the tutorial.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ui/UiLabel.h"
#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

using nlohmann::json;

// Drives a whole game with scripts of driver commands and checks the JSON dump that a script ends
// with, rather than calling the interface code directly. The game lives on between the runs of one
// test, so a later script starts from the windows, board and store that the earlier one left, and
// the order of the runs matters. The tests expect a dump's events to be those since the dump
// before it, so a check sees just what its own script caused.
class InterfaceTest : public DriverHarness {
 protected:
  void SetUp() override { StartGame("interface/levels.json"); }

  // Keeps the order of the dump, so a test can check which sound came first or last as well as
  // which ones came.
  static std::vector<std::string> Events(const json& dump, const std::string& kind) {
    std::vector<std::string> names;
    for (const json& e : dump["events"])
      if (e["kind"] == kind) names.push_back(e["name"]);
    return names;
  }
  // The names come out sorted, since nlohmann::json keeps an object's keys in order: expected
  // lists must be alphabetical, whatever the layout on screen.
  static std::vector<std::string> Buttons(const json& dump) {
    std::vector<std::string> names;
    for (const auto& [name, rect] : dump["buttons"].items()) names.push_back(name);
    return names;
  }
};

using Names = std::vector<std::string>;

// The help page opens over the pause window, takes every touch while it
// shows, scrolls its credits with the keys, and closes back to the pause
// window by its button or by Escape.
TEST_F(InterfaceTest, HelpPageOpensFromThePauseWindowAndClosesBackToIt) {
  json d = Run("wait 3\npress pause\nframes 1\npress help\nframes 1\ndump\n");
  EXPECT_TRUE(d["shown"]["help"]);
  // The pause window is still open underneath, yet its own buttons must not be listed while the
  // page takes the touches.
  EXPECT_EQ(Buttons(d), (Names{"close"}));
  ASSERT_TRUE(d["help"].is_object());
  EXPECT_EQ(d["help"]["scroll"], 0);
  EXPECT_GT(d["help"]["maxScroll"], 0) << "the licence is longer than the page: it scrolls";
  d = Run("key Down\nframes 1\ndump\n");
  EXPECT_GT(d["help"]["scroll"], 0);
  d = Run("key Up\nframes 1\ndump\n");
  // One Up takes back one Down and ends at exactly 0, the top.
  EXPECT_EQ(d["help"]["scroll"], 0);
  d = Run("key Escape\nframes 1\ndump\n");
  EXPECT_FALSE(d["shown"]["help"]);
  EXPECT_TRUE(d["shown"]["pause"]) << "Escape closes the page, not the pause window under it";
  EXPECT_TRUE(d["help"].is_null());
  // Pause is not pressed again: help can be pressed at once because Escape left the pause window
  // open.
  d = Run("press help\nframes 1\npress close\nframes 1\ndump\n");
  EXPECT_FALSE(d["shown"]["help"]);
  EXPECT_TRUE(d["shown"]["pause"]);
}

// The reduced-motion switch: off unless the system asks, kept in the store.
TEST_F(InterfaceTest, MotionSwitchIsKeptInTheStore) {
  json d = Run("wait 3\npress pause\nframes 1\ndump\n");
  EXPECT_FALSE(d["reducedMotion"]);
  d = Run("press motion\nframes 1\ndump\n");
  EXPECT_TRUE(d["reducedMotion"]);
  EXPECT_EQ(d["store"]["reduced_motion"], 1);
  // Set while the stored choice is 1, so the next press turns motion reduction off against a
  // system that asks for it. A switch that merely combined the two would still read true.
  game->GetEngine().prefersReducedMotion = true;
  d = Run("press motion\nframes 1\ndump\n");
  EXPECT_FALSE(d["reducedMotion"]) << "the player's own choice wins over the system's";
}

TEST_F(InterfaceTest, PauseWindowHoldsTheGameAndItsButtons) {
  json d = Run("wait 3\npress pause\nframes 1\ndump\n");
  EXPECT_TRUE(d["shown"]["pause"]);
  EXPECT_TRUE(d["isPause"]);
  EXPECT_EQ(d["timeScale"], 0);
  EXPECT_EQ(Buttons(d), (Names{"copy", "daily", "help", "language", "levels", "motion", "restart", "resume",
                               "sound", "symbols", "vibration"}))
      << "the window covers the game screen's buttons; the first level has none before it";

  d = Run("press resume\nframes 1\ndump\n");
  EXPECT_FALSE(d["shown"]["pause"]);
  EXPECT_FALSE(d["isPause"]);
  EXPECT_EQ(d["timeScale"], 1);
  EXPECT_EQ(Buttons(d), (Names{"pause"}));
}

// A button says what it does: the pause window's way to the level before
// is there only where there is one, and takes the player there.
TEST_F(InterfaceTest, ThePreviousLevelButtonIsNamedSoAndOnlyWhereThereIsOne) {
  SceneNode& root = game->GetEngine().scene.Root();
  // A missing node or label gives "(none)", so a wrong path fails the comparison with a readable
  // value instead of dereferencing null.
  auto text = [&root](const char* path) {
    const SceneNode* node = root.Find(path);
    const UiLabel* label = node ? node->GetComponent<UiLabel>() : nullptr;
    return label ? label->Text() : std::string("(none)");
  };
  EXPECT_EQ(text("UI/PauseWindow/Button previous/Text"), "Previous level");
  EXPECT_EQ(text("UI/PickerWindow/Close/Text"), "Close");

  json d = Run("wait 3\npress pause\nframes 1\ndump\n");
  EXPECT_FALSE(d["buttons"].contains("previous")) << "on the first level";
  // This script is meant to fail, so the check is on status and no dump is asked for.
  Run("press previous\n", false);
  EXPECT_EQ(status, 1) << "a hidden button cannot be pressed";

  // Levels count from 0 here: load 2 opens the third, previous leads to index 1, and that one
  // still has index 0 before it, so the button is there again.
  d = Run("press resume\nload 2\nwait 3\npress pause\nframes 1\npress previous\nwait 1\ndump\n");
  EXPECT_EQ(d["levelIndex"], 1);
  EXPECT_FALSE(d["shown"]["pause"]);
  d = Run("press pause\nframes 1\ndump\n");
  EXPECT_TRUE(d["buttons"].contains("previous"));
}

TEST_F(InterfaceTest, SwitchesPersistAndSilenceWhatTheySwitch) {
  json d = Run("wait 3\npress pause\npress sound\npress vibration\npress resume\ndump\n");
  // Music had begun before the switch was pressed, hence "play" and then "stop".
  EXPECT_EQ(Events(d, "music"), (Names{"play", "stop"}));
  EXPECT_EQ(d["store"]["sound_enabled"], 0);
  EXPECT_EQ(d["store"]["vibration_enabled"], 0);

  // Cell 1 0 is the one the first level's tutorial lets go, so the tap takes effect and the empty
  // lists are due to the switches, not to a refused tap.
  d = Run("wait 0.5\ntap-cell 1 0\nwait 1\ndump\n");
  EXPECT_TRUE(Events(d, "sound").empty());
  EXPECT_TRUE(Events(d, "haptic").empty());

  d = Run("press pause\npress sound\npress resume\ntap-cell 0 0\nwait 1\ndump\n");
  EXPECT_EQ(Events(d, "music"), (Names{"play"}));
  const Names sounds = Events(d, "sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.front(), "tap");
  EXPECT_TRUE(Events(d, "haptic").empty()) << "vibration is still off";
}

TEST_F(InterfaceTest, FirstLevelTutorialThenTheWinWindow) {
  json d = Run("wait 3\ndump\n");
  // The whole object is compared, so a field added to the dump's tutorial fails here too.
  EXPECT_EQ(d["tutorial"], (json{{"active", true}, {"step", "TapCell"}, {"canTap", true}}));
  EXPECT_TRUE(d["shown"]["hand"]);

  d = Run("tap-cell 0 0\nwait 1\ndump\n");
  EXPECT_TRUE(d["shown"]["hand"]) << "only the tutorial cell answers";
  EXPECT_EQ(Events(d, "sound"), Names{});

  d = Run("tap-cell 1 0\nframes 1\ndump\n");
  EXPECT_FALSE(d["shown"]["hand"]);
  EXPECT_FALSE(d["tutorial"]["active"]);
  EXPECT_EQ(Events(d, "sound"), Names{"tap"});
  EXPECT_EQ(Events(d, "haptic"), Names{"tap"});

  // With 1 0 already gone, these two taps finish the level, and the long wait leaves time for the
  // win window to open.
  d = Run("tap-cell 0 0\ntap-cell 2 0\nwait 10\ndump\n");
  EXPECT_TRUE(d["shown"]["win"]);
  EXPECT_EQ(Buttons(d), (Names{"copy", "next"}));
  const Names sounds = Events(d, "sound");
  ASSERT_FALSE(sounds.empty());
  EXPECT_EQ(sounds.back(), "win");

  d = Run("press next\nframes 1\ndump\n");
  EXPECT_EQ(d["levelIndex"], 1);
  // The label counts from 1, so index 1 reads "Level 2".
  EXPECT_EQ(d["levelText"], "Level 2");
  EXPECT_FALSE(d["shown"]["win"]);
}

TEST_F(InterfaceTest, RestartTutorialPointsAtTheRestartButtonOnce) {
  json d = Run("frames 1\nload 6\nframes 1\ndump\n");
  EXPECT_TRUE(d["shown"]["restartTutorial"]);
  EXPECT_TRUE(d["shown"]["restartButton"]);
  EXPECT_TRUE(d["tutorial"]["active"]);

  d = Run("press restart\nframes 1\ndump\n");
  // Restart keeps the level, so the tutorial is gone because it was answered, not because another
  // level was loaded.
  EXPECT_EQ(d["levelIndex"], 6);
  EXPECT_FALSE(d["shown"]["restartTutorial"]);
  EXPECT_FALSE(d["tutorial"]["active"]);
}

}  // namespace
}  // namespace gf
