/*
 * Drives the game by script lines and judges it by the JSON dump, the error text and the status.
 * The in-process tests keep one game and driver for the length of a test, so frames and state
 * carry over from one Run to the next, while the line numbers in errors start again at 1 with each
 * script. The binary tests start the built program through a shell and look at its exit code and
 * output: 1 when a script line fails, 2 when the game cannot start as asked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

using nlohmann::json;

// The full path, for the binary tests' command lines; StartGame puts the data folder in front by
// itself.
const std::string kLevels = std::string(GRAINFALL_TEST_DATA) + "/driver/levels.json";

class DriverTest : public DriverHarness {
 protected:
  // No frame has run when a test body begins, so its first `frames 1` is frame 1. If the game
  // cannot be created, the fatal failure in here keeps the body from running.
  void SetUp() override { StartGame("driver/levels.json"); }

  // The pointer leads into the dump passed in, so it must be used before that dump is assigned
  // anew or goes away.
  static const json* CellNamed(const json& dump, const std::string& name) {
    for (const json& c : dump["cells"])
      if (c["name"] == name) return &c;
    return nullptr;
  }
};

TEST_F(DriverTest, FirstFrameLoadsTheStoredLevelOutOfPlay) {
  // One frame is enough to load the level, but the intro has yet to run: isGame is false and the
  // slider is locked.
  const json d = Run("frames 1\ndump\n");
  EXPECT_EQ(d["frame"], 1);
  EXPECT_EQ(d["levelIndex"], 0);
  EXPECT_EQ(d["levelText"], "Level 1");
  EXPECT_EQ(d["isGame"], false);
  EXPECT_EQ(d["store"]["LEVEL_INDEX"], 0);
  EXPECT_EQ(d["cells"].size(), 3u);
  EXPECT_EQ(d["shown"]["restartButton"], false);
  EXPECT_EQ(d["slider"]["interactable"], false);
}

TEST_F(DriverTest, TheDumpShowsTextThatIsNotUtf8InsteadOfThrowing) {
  // The byte 0xff occurs nowhere in valid UTF-8, so it cannot be written to JSON as it is.
  game->GetEngine().Store().SetInt("\xff", 1);  // a store of memory takes any key
  const json d = Run("dump\n");
  // These three bytes are U+FFFD, the replacement character, in UTF-8.
  EXPECT_EQ(d["store"]["\xef\xbf\xbd"], 1);
}

// The dump is written as it goes rather than built whole; its text must still
// be exactly what its readers' JSON library writes of the same values: keys
// in sorted order, numbers to the same digits, text escaped the same way.
TEST_F(DriverTest, TheWrittenDumpIsTheTextItsOwnValuesPrintAs) {
  KeyValueStore& store = game->GetEngine().Store();
  // Keys picked to upset a sort or an escape: a capital goes before small letters, "a" before
  // "ab", the byte 0xff last, and one key holds a quote and a backslash. They are set out of
  // order, so the dump has to sort them.
  for (const char* key : {"\xff", "quote\"and\\slash", "Zed", "ab", "a"}) store.SetInt(key, -3);
  // Some play first, so that the text compared also holds events and cells on the move.
  Run("wait 3\ntap-cell 0 0\nwait 0.7\n");
  const std::string line = driver->DumpLine();
  const json read = json::parse(line);
  EXPECT_FALSE(read["events"].empty());
  EXPECT_FALSE(read["cells"].empty());
  // The library keeps object keys sorted and prints without spaces here, so a line with keys out
  // of order, spare spaces or digits written otherwise would not come back the same.
  EXPECT_EQ(read.dump(-1, ' ', false, json::error_handler_t::replace), line);
}

TEST_F(DriverTest, IntroPutsTheLevelInPlayAndZooms) {
  json d = Run("wait 0.5\ndump\n");
  EXPECT_EQ(d["isGame"], false) << "play waits for the zoom's first update";
  d = Run("wait 3\ndump\n");
  EXPECT_EQ(d["isGame"], true);
  // The map's scale and the slider must arrive at the same value, 3.0 / 2.3 or about 1.304.
  EXPECT_NEAR(d["map"]["scale"].get<double>(), 3.0 / 2.3, 1e-4);
  EXPECT_NEAR(d["slider"]["value"].get<double>(), 3.0 / 2.3, 1e-4);
  EXPECT_EQ(d["slider"]["interactable"], true);
}

TEST_F(DriverTest, TappedGroupLeavesTheBoard) {
  Run("wait 3\n");
  // Two frames are enough to see who goes: Cell 1 leaves with the tapped Cell 0 as one group, and
  // Cell 2 stays.
  json d = Run("tap-cell 0 0\nframes 2\ndump\n");
  EXPECT_EQ((*CellNamed(d, "Cell 0"))["state"], "moving");
  EXPECT_EQ((*CellNamed(d, "Cell 1"))["state"], "moving");
  EXPECT_EQ((*CellNamed(d, "Cell 2"))["state"], "idle");
  d = Run("wait 2\ndump\n");
  // Only the two states of a cell still on its way or at rest are ruled out, so the test does not
  // depend on how far the cell has got after leaving.
  EXPECT_NE((*CellNamed(d, "Cell 0"))["state"], "moving");
  EXPECT_NE((*CellNamed(d, "Cell 0"))["state"], "idle");
  EXPECT_EQ(status, 0) << errors;
}

TEST_F(DriverTest, TapOnACellIsIgnoredBeforePlay) {
  // Run expects success, so the tap must be a valid script line that the game ignores, not one the
  // driver refuses.
  const json d = Run("frames 1\ntap-cell 0 0\nframes 10\ndump\n");
  EXPECT_EQ((*CellNamed(d, "Cell 0"))["state"], "idle");
}

TEST_F(DriverTest, LoadClampsAndShowsTheHardBannerAndRestartButton) {
  // The list has two levels, so 99 is clamped to index 1, and the clamped index is what gets
  // stored. The restart button goes by the 99 that was asked for.
  json d = Run("frames 1\nload 99\nframes 1\ndump\n");
  EXPECT_EQ(d["levelIndex"], 1);
  EXPECT_EQ(d["levelText"], "Level 2");
  EXPECT_EQ(d["store"]["LEVEL_INDEX"], 1);
  EXPECT_EQ(d["shown"]["hardLevel"], true);
  EXPECT_EQ(d["shown"]["restartButton"], true) << "requested index above 5";
  EXPECT_TRUE(d["buttons"].contains("restart"));
  d = Run("wait 3.1\ndump\n");
  EXPECT_EQ(d["shown"]["hardLevel"], false) << "the banner hides after 3 s of real time";
  // Clamping works at the lower end too: -4 becomes 0, and the button goes away again.
  d = Run("load -4\nframes 1\ndump\n");
  EXPECT_EQ(d["levelIndex"], 0);
  EXPECT_EQ(d["shown"]["restartButton"], false);
}

TEST_F(DriverTest, BadLinesAreReportedAndTheRunGoesOn) {
  const json d = Run("frames 1\nfly away\nup 3\ntap-cell 9 9\npress nowhere\nframes x\ndump\n", false);
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.find("error: line 2: unknown command 'fly'"), std::string::npos) << errors;
  EXPECT_NE(errors.find("error: line 3:"), std::string::npos);
  EXPECT_NE(errors.find("error: line 4:"), std::string::npos);
  EXPECT_NE(errors.find("error: line 5:"), std::string::npos);
  EXPECT_NE(errors.find("error: line 6:"), std::string::npos);
  EXPECT_EQ(d["frame"], 1);
}

TEST_F(DriverTest, WordsInQuotesHoldSpacesAndOnlyWellFormedQuotesAreRead) {
  // Columns count from 1. In `press "pause` the quote follows five letters and a space, hence
  // column 7. The first case shows that # starts a comment only outside quotes. The last two are
  // forms that C's strtod would read as numbers but the script refuses.
  const struct {
    const char* line;
    const char* says;
  } cases[] = {
      {"press \"nowhere # at all\" # a comment", "no button 'nowhere # at all' on screen"},
      {"press \"say \\\"hi\\\" \\\\ bye\"", "no button 'say \"hi\" \\ bye' on screen"},
      {"press \"pause", "the quote at column 7 is not closed"},
      {"press \"pa\\use\"", "in quotes, a backslash stands only before '\"' or '\\' (column 10)"},
      {"press \"pau\"se", "a quoted word ends at its closing quote (column 12)"},
      {"wait 0x10", "seconds must be a number >= 0"},
      {"wait inf", "seconds must be a number >= 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Run(std::string(c.line) + "\n", false);
    EXPECT_EQ(errors, std::string("error: line 1: ") + c.says + "\n");
  }
  // The good case: here Run also checks the status, so the quoted word must really find the
  // button.
  Run("wait 0.5\npress \"pause\"  # quoted like a file name\n");
}

TEST_F(DriverTest, KeysAndTheWheelActInTheNextFrame) {
  // Two dumps are written, but Run returns the last, so what is checked is the state after the
  // extra frame.
  json d = Run("wait 3\nkey Escape\ndump\nframes 1\ndump\n");
  EXPECT_TRUE(d["isPause"]) << "Escape pauses";
  d = Run("key Escape\nframes 1\ndump\n");
  EXPECT_FALSE(d["isPause"]) << "and resumes";

  // Read once play has resumed; both wheel checks below measure from this value.
  const float before = d["slider"]["value"];
  EXPECT_FALSE(d["mouse"]);
  d = Run("wheel 540 960 1\nframes 1\ndump\n");
  EXPECT_TRUE(d["mouse"]) << "a wheel means a mouse";
  EXPECT_NEAR(d["slider"]["value"].get<float>(), before + 0.2f, 1e-4f) << "a notch is a tenth of the range";
  // Two notches back from before + 0.2 take off 0.4, which gives before - 0.2.
  d = Run("wheel 540 960 -2\nframes 1\ndump\n");
  EXPECT_NEAR(d["slider"]["value"].get<float>(), before - 0.2f, 1e-4f);
}

TEST_F(DriverTest, UnknownKeysAndBadWheelsAreRefusedOnOneLine) {
  Run("frames 1\nkey F13\nkey\nkey ab\nkey 7\nwheel 1 2\nwheel 1 2 up\nwheel 1 2 0.5\nkey q\nkey Q\nkey plus\n", false);
  EXPECT_EQ(status, 1);
  for (int line = 2; line <= 8; ++line)
    EXPECT_NE(errors.find("error: line " + std::to_string(line) + ":"), std::string::npos) << line << "\n" << errors;
  EXPECT_NE(errors.find("unknown key 'F13'"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("error: line 9"), std::string::npos) << "letters of either case are keys";
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 7) << errors;
}

TEST_F(DriverTest, WaitsTooLongToRunAreRefusedNotSkipped) {
  int frames = 0;
  // 1e39 is more than a float can hold. At 60 frames a second 3.6e7 seconds would be 2.16e9
  // frames, just past the largest 32-bit int, 2147483647.
  for (const char* seconds : {"1e10", "1e39", "3.6e7"}) {
    const json d = Run(std::string("frames 2\nwait ") + seconds + "\ndump\n", false);
    frames += 2;
    EXPECT_EQ(status, 1) << seconds;
    EXPECT_NE(errors.find("error: line 2:"), std::string::npos) << errors;
    EXPECT_EQ(d["frame"], frames) << "nothing ran in its place";
  }
}

TEST_F(DriverTest, RunawayLinesAreCutShortInErrorsAndStopTheScript) {
  // Longer than the limit of 4096, so the line is refused for its length and not looked up as a
  // command.
  const std::string word(5000, 'z');
  Run("frames 1\n" + word + "\ndump\n", false);
  EXPECT_EQ(status, 1);
  EXPECT_NE(errors.find("error: line 2: longer than 4096 characters"), std::string::npos) << errors;
  // The message must not carry the 5000 letters along.
  EXPECT_LT(errors.size(), 200u);

  const json d = Run("press " + std::string(300, 'q') + "\nframes 1\ndump\n", false);
  EXPECT_EQ(status, 1);
  // An overlong word within a permitted line is quoted by its first 40 letters and three dots.
  EXPECT_NE(errors.find("no button '" + std::string(40, 'q') + "...'"), std::string::npos) << errors;
  EXPECT_LT(errors.size(), 200u);
  // One frame from each of the two scripts: the `frames 1` after the refused press did run.
  EXPECT_EQ(d["frame"], 2) << "a bad line of ordinary length does not stop the run";
}

TEST_F(DriverTest, FingersThatStayDownAreStationary) {
  Run("wait 3\n");
  // Taken after the three seconds of wait, so that the change in y checked below comes from the
  // drag.
  const json before = Run("dump\n");
  // A slow one-finger drag pans the map; a finger held still does nothing more.
  const json after = Run("down 1 540 900\nframes 1\nmove 1 540 700\nframes 1\nframes 5\nup 1\nframes 1\ndump\n");
  EXPECT_EQ(status, 0) << errors;
  EXPECT_NE(before["map"]["y"], after["map"]["y"]);
}

// Has no SetUp, since its tests choose their own level list or driver settings before the game
// starts.
class DriverStartTest : public DriverHarness {};

TEST_F(DriverStartTest, WhatStartUpRecordedIsInTheFirstDump) {
  StartGame("driver/out-of-grid.json");
  const json d = Run("frames 1\ndump\n");
  // Other events may stand between these two, so the whole list is searched instead of fixed
  // places in it.
  bool warned = false, music = false;
  for (const json& e : d["events"]) {
    warned |= e["kind"] == "log" && e["name"] == "Cell Stray out of grid: (4, 1)";
    music |= e["kind"] == "music" && e["name"] == "play";
  }
  EXPECT_TRUE(warned) << d["events"].dump();
  EXPECT_TRUE(music) << d["events"].dump();
  // Writing a dump empties the event list, so a quiet frame afterwards has nothing to report.
  EXPECT_TRUE(Run("frames 1\ndump\n")["events"].empty()) << "each event is reported once";
}

// A script that never dumps keeps only the latest events, and the next dump
// says how many older ones made way.
TEST_F(DriverStartTest, EventsBeyondTheBoundMakeWayForNewerOnes) {
  GameOptions options;
  options.levelsPath = std::string(GRAINFALL_TEST_DATA) + "/driver/out-of-grid.json";
  std::string error;
  game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  DriverSettings settings;
  // Set before the driver is built, which is why StartGame with its default settings is not used.
  // Of the two events at start-up the older, the warning, is dropped: one event stays and
  // eventsDropped is 1.
  settings.maxEvents = 1;
  driver = std::make_unique<Driver>(*game, settings);
  // Start-up records the board's warning and the music's start.
  const json d = Run("frames 1\ndump\n");
  ASSERT_EQ(d["events"].size(), 1u) << d.dump();
  EXPECT_EQ(d["events"][0]["kind"], "music");
  EXPECT_EQ(d["eventsDropped"], 1);
  // The count of dropped events starts afresh after each dump, like the list itself.
  EXPECT_FALSE(Run("frames 1\ndump\n").contains("eventsDropped")) << "only a cut list says so";
}

// The real binary: exit codes and the save file.
class DriverBinaryTest : public ::testing::Test {
 protected:
  static std::string Binary() {
    // GRAINFALL_BIN names the folder of the binary; without it the current folder is tried.
    const char* dir = std::getenv("GRAINFALL_BIN");
    return std::string(dir ? dir : ".") + "/grainfall";
  }
  static int RunShell(const std::string& command, std::string* output = nullptr) {
    // Errors are joined to the output so that one string holds both. The redirect applies to the
    // last command of the line, so a test that sends the game's own output elsewhere puts its
    // command in parentheses; otherwise the errors would go there too and be lost.
    std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return -1;
    std::string text;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    // Called only once the output has been read to its end, since it waits for the command to
    // finish. For a pipeline the status is that of the last command, here the game and not the
    // printf before it.
    const int status = pclose(pipe);
    if (output) *output = text;
    // A game ended by a signal has no exit code; -1 matches none of the codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void SetUp() override {
    if (!std::filesystem::exists(Binary())) GTEST_SKIP() << "no game binary at " << Binary();
    // The test's name is part of the folder's name, so that tests running side by side do not
    // share files.
    dir = std::filesystem::temp_directory_path() /
          ("grainfall-driver-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a run that was cut short may have left under the same name.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(DriverBinaryTest, BadOptionsAndFilesExitWithTwo) {
  std::string out;
  // The script comes from standard input; /dev/null makes it empty, so the game would not wait for
  // lines if it did start.
  EXPECT_EQ(RunShell(Binary() + " --headless --bogus </dev/null", &out), 2);
  EXPECT_NE(out.find("unknown option"), std::string::npos) << out;
  EXPECT_EQ(RunShell(Binary() + " --headless --dt zero </dev/null", &out), 2);
  EXPECT_EQ(RunShell(Binary() + " --headless --levels " + (dir / "none.json").string() + " </dev/null", &out), 2);
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the game reads it. The message must name both the file and the field.
  std::ofstream(dir / "bad.json") << R"({"levels": [{"board": {"width": -1}}]})";
  EXPECT_EQ(RunShell(Binary() + " --headless --levels " + (dir / "bad.json").string() + " </dev/null", &out), 2);
  EXPECT_NE(out.find("bad.json"), std::string::npos) << out;
  EXPECT_NE(out.find("width"), std::string::npos) << out;
  // Cells stacked on one spot are refused, not played.
  std::ofstream(dir / "stacked.json")
      << R"({"levels": [{"board": {"width": 1, "height": 1, "tray": {"forms": [[[1]]]}, "cells": [)"
      << R"({"position": [0, 0], "colorId": 1, "direction": 0}, {"position": [0, 0], "colorId": 1, "direction": 0}]}}]})";
  EXPECT_EQ(RunShell(Binary() + " --headless --levels " + (dir / "stacked.json").string() + " </dev/null", &out), 2);
  // The second cell is the one reported, by its index 1, along with the earlier cell it stands on.
  EXPECT_EQ(out, "grainfall: " + (dir / "stacked.json").string() +
                     ": levels[0].board.cells[1]: stands on (0, 0), where cells[0] already stands\n");
  // A frame time that is 0 once stored, and folders where files belong.
  const std::string folder = dir.string();
  // A file whose survival shows, after the runs below, that the folder given as --store was left
  // in place.
  std::ofstream(dir / "kept") << "player's";
  for (const std::string& options : {std::string("--dt 1e-300"), "--script " + folder, "--store " + folder}) {
    EXPECT_EQ(RunShell(Binary() + " --headless --levels " + kLevels + " " + options +
                           " </dev/null", &out), 2) << options;
    // One line of output: the reason, with nothing before or after it.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  EXPECT_TRUE(std::filesystem::exists(dir / "kept")) << "the folder was not moved aside";
}

TEST_F(DriverBinaryTest, StoreFileKeepsTheLevelAcrossRuns) {
  const std::string store = (dir / "save.txt").string();
  const std::string base = Binary() + " --headless --levels " + kLevels + " --store " + store;
  std::string out;
  // The first process loads index 1 and ends; the second gets nothing but the store file to learn
  // it from.
  ASSERT_EQ(RunShell("printf 'frames 1\\nload 1\\n' | " + base, &out), 0) << out;
  ASSERT_EQ(RunShell("printf 'frames 1\\ndump\\n' | " + base, &out), 0) << out;
  // The whole output is parsed, so any message beside the one dump would fail the test as well.
  EXPECT_EQ(json::parse(out)["levelIndex"], 1);
}

TEST_F(DriverBinaryTest, DumpsThatCannotBeWrittenAreAnError) {
  std::string out;
  // On Linux each write to /dev/full fails for lack of space. A dump that fails is a script line's
  // error and gives 1, while --version has no script and gives 2.
  EXPECT_EQ(RunShell("(printf 'dump\\n' | " + Binary() + " --headless --levels " + kLevels + " >/dev/full)", &out), 1);
  EXPECT_EQ(out, "error: line 1: cannot write the dump: No space left on device\n");
  EXPECT_EQ(RunShell("(" + Binary() + " --version >/dev/full)", &out), 2);
  EXPECT_EQ(out, "grainfall: cannot write the standard output: No space left on device\n");
}

TEST_F(DriverBinaryTest, ScriptErrorsExitWithOne) {
  std::string out;
  // The bad line is the script's last, yet its error still decides the exit code.
  EXPECT_EQ(RunShell("printf 'frames 1\\nnonsense\\n' | " + Binary() + " --headless --levels " + kLevels, &out), 1);
  EXPECT_NE(out.find("error: line 2"), std::string::npos) << out;
}

#if GRAINFALL_HAVE_SDL
// The real renderer lives in a module the game opens for --render alone.
TEST_F(DriverBinaryTest, RenderOpensTheRealRendererAndWritesTheScreenshot) {
  const std::string picture = (dir / "shot.png").string();
  std::string out;
  ASSERT_EQ(RunShell("printf 'frames 1\\nscreenshot " + picture + "\\n' | " + Binary() +
                         " --headless --render --levels " + kLevels, &out), 0) << out;
  std::ifstream in(picture, std::ios::binary);
  // Filled with zeros, so a picture that is missing or too short cannot match the eight signature
  // bytes of a PNG file.
  char magic[8] = {};
  in.read(magic, sizeof magic);
  EXPECT_EQ(std::string(magic, sizeof magic), "\x89PNG\r\n\x1a\n");
}

TEST_F(DriverBinaryTest, AScreenshotThatCannotBeWrittenIsAnErrorWithItsReason) {
  std::string out;
  // The parentheses keep the error readable: only the game's standard output goes to /dev/null.
  EXPECT_EQ(RunShell("(printf 'frames 1\\nscreenshot /dev/full\\n' | " + Binary() +
                         " --headless --render --levels " + kLevels + " >/dev/null)", &out), 1);
  EXPECT_EQ(out, "error: line 2: cannot write /dev/full: No space left on device\n");
}
#endif

// Where no display answers, SDL would draw into nothing for ever.
TEST_F(DriverBinaryTest, TheWindowGameWithoutADisplaySaysSoAndExitsWithTwo) {
  std::string out;
  // Taking the variables away is not enough, as a Wayland client also tries a default socket in
  // XDG_RUNTIME_DIR; that is pointed at the test's own folder, which has none.
  const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=" + dir.string();
  // If the game kept running, timeout would end it after 20 seconds with status 124, and the test
  // would fail instead of hanging.
  const int status = RunShell(noDisplay + " timeout 20 " + Binary() + " --levels " + kLevels + " --store " +
                                  (dir / "save.txt").string() + " </dev/null",
                              &out);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("cannot open a window"), std::string::npos) << out;
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

}  // namespace
}  // namespace gf
