// What a screen reader is told as the game is played through the driver:
// each news once, in words, and the buttons on screen by their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Announcer.h"
#include "settings/TextTable.h"
#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

using nlohmann::json;

// One announcer lives as long as the test, and the empty answers expected below rest on that: a
// later Heard gives only what has come since the one before.
class AnnouncerTest : public DriverHarness {
 protected:
  // Runs the lines and says what the announcer has to tell after them.
  std::string Heard(const std::string& script) {
    // The announcer is asked once, after the whole script. So `frames 1` and `load 7` in one
    // script give just "Level 8".
    Run(script);
    return announcer.Next(*game);
  }
  std::string LabelOf(const std::string& name) {
    for (const SpokenButton& b : Announcer::Buttons(*game))
      if (b.name == name) return b.label;
    // A text instead of a failure, so that a test can also expect a button to be absent.
    return "(not on screen)";
  }
  Announcer announcer;
};

// Indexed by the number the dump gives as a cell's direction, so the order matters: 3 must read
// "right".
const char* const kDirections[] = {"up", "down", "left", "right"};

// Level 8, the last of the small list, offers the hint; its answers are
// followed to the list's end.
TEST_F(AnnouncerTest, TellsTheLevelTheHintsAnswersAndTheEndEachOnce) {
  StartGame("comforts/levels.json");
  EXPECT_EQ(Heard("frames 1\nload 7\n"), "Level 8");
  EXPECT_EQ(Heard("wait 3\n"), "") << "nothing new while the level plays its intro";
  std::string win;
  // Play ends the loop by turning isGame false. The bound of 20 stops a hint that leads nowhere
  // from looping for ever.
  for (int tap = 0; tap < 20 && Run("dump\n")["isGame"] == true; ++tap) {
    const std::string said = Heard("press hint\nwait 0.5\n");
    const json d = Run("dump\n");
    // Fatal on purpose: the lines below index the cell, and a const json must not be asked for a
    // key it lacks.
    ASSERT_TRUE(d["hint"].contains("cell")) << d["hint"] << " after " << tap << " taps";
    const json cell = d["hint"]["cell"];
    std::string direction;
    for (const json& c : d["cells"])
      if (c["index"] == cell) direction = kDirections[c["direction"].get<int>()];
    EXPECT_TRUE(said.starts_with("Hint: tap the ")) << said;
    EXPECT_TRUE(said.ends_with(" group moving " + direction)) << said;
    EXPECT_EQ(said.find('{'), std::string::npos) << "every place filled: " << said;
    // What is heard after each tap is joined up, since the win may fall in any of these waits. The
    // exact comparison after the loop then also shows that the earlier taps brought no other news.
    win += Heard("tap-cell " + cell[0].dump() + " " + cell[1].dump() + "\nwait 4\n");
  }
  win += Heard("wait 5\n");
  EXPECT_EQ(win, "All done! Every level of the pack is won.") << "the last level of the list";
  EXPECT_EQ(Heard("frames 10\n"), "");
}

TEST_F(AnnouncerTest, TellsTheWinAndTheNextLevel) {
  StartGame("comforts/levels.json");
  EXPECT_EQ(Heard("frames 1\nload 5\nwait 3\n"), "Level 6");
  std::string win;
  // No hints here: the first idle cell is tapped until none is idle, in at most ten taps.
  for (int tap = 0; tap < 10; ++tap) {
    const json d = Run("dump\n");
    const auto idle = std::find_if(d["cells"].begin(), d["cells"].end(), [](const json& c) { return c["state"] == "idle"; });
    if (idle == d["cells"].end()) break;
    win += Heard("tap-cell " + (*idle)["index"][0].dump() + " " + (*idle)["index"][1].dump() + "\nwait 3\n");
  }
  win += Heard("wait 6\n");
  EXPECT_EQ(win, "Well done! Every form filled!");
  EXPECT_EQ(LabelOf("next"), "Next");
  EXPECT_EQ(Heard("press next\nframes 2\n"), "Level 7");
}

TEST_F(AnnouncerTest, TellsWhenNoMovesAreLeftAndARestartOfTheSameLevel) {
  StartGame("driver/stall.json");
  EXPECT_EQ(Heard("frames 1\n"), "Level 1");
  EXPECT_EQ(Heard("wait 3\ntap-cell 2 0\nwait 8\n"), "No moves left. Every tile is blocked.");
  EXPECT_EQ(Heard("frames 5\n"), "");
  // The words are the same as at the first load, so news may not be dropped merely because its
  // text repeats.
  EXPECT_EQ(Heard("press restart\nframes 2\n"), "Level 1") << "the same level, loaded again";
}

TEST_F(AnnouncerTest, NamesTheButtonsOnScreenByTheirWordsOrTheirIcons) {
  StartGame("comforts/levels.json");
  Run("frames 1\nload 7\nwait 3\n");
  EXPECT_EQ(LabelOf("pause"), "Pause");
  EXPECT_EQ(LabelOf("hint"), "Hint");
  Run("press pause\nframes 2\n");
  EXPECT_EQ(LabelOf("resume"), "Resume");
  EXPECT_EQ(LabelOf("sound"), "Sound");
  EXPECT_EQ(LabelOf("pause"), "(not on screen)") << "covered by the pause window";
  Run("press levels\nframes 2\n");
  EXPECT_EQ(LabelOf("level-0"), "Level 1");
  for (const SpokenButton& b : Announcer::Buttons(*game)) EXPECT_FALSE(b.label.empty()) << b.name;
}

// The whole game speaks one language: the test leaves it in English.
TEST_F(AnnouncerTest, SpeaksThePlayersLanguage) {
  // Built by hand, because StartGame sets only the level list and the language must be known when
  // the game is created.
  GameOptions options;
  options.levelsPath = std::string(GRAINFALL_TEST_DATA) + "/comforts/levels.json";
  options.language = "ru";
  std::string error;
  game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  driver = std::make_unique<Driver>(*game, DriverSettings{});
  const std::string level = Heard("frames 1\nload 7\nwait 3\n");
  const std::string hint = Heard("press hint\nwait 0.5\n");
  const std::string canvas = Announcer::CanvasName();
  const std::string language = Announcer::Language();
  // The table is shared by the whole process, so all four texts are fetched before the language
  // goes back. CanvasName and Language take no game and would otherwise answer in English.
  TextTable::Shared().SetLanguage("en");
  EXPECT_EQ(level, "Уровень 8");
  EXPECT_TRUE(hint.starts_with("Подсказка: нажмите на ")) << hint;
  EXPECT_EQ(hint.find('{'), std::string::npos) << hint;
  EXPECT_TRUE(canvas.starts_with("Grainfall: ")) << canvas;
  EXPECT_EQ(language, "ru");
}

}  // namespace
}  // namespace gf
