/*
 * Runs the level authoring tool's commands inside the test process and checks their exit codes,
 * the text on their two output streams and what they leave on disk. A typical test writes a board
 * or a level list into the fixture's scratch directory, passes the path to AuthorTool::Run through
 * Author, and looks for a phrase in the captured text. Tests of commands that rewrite a file then
 * read it back, through LevelLoader or as raw text. The solve test goes further and feeds the
 * tool's output to a Driver on a real Game, so the two must agree on the script format.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>

#include <sys/resource.h>

#include "app/Driver.h"
#include "app/Game.h"
#include "level/BoardWriter.h"
#include "level/LevelLoader.h"
#include "tests/tools/ToolsFixture.h"
#include "tools/AuthorTool.h"
#include "tools/LevelSource.h"
#include "tools/LevelValidator.h"
#include "tools/Preview.h"

namespace gf {
namespace {

using testing::BoardFrom;
using testing::Form;
using testing::Scratch;

// The two streams are kept apart so that a test can tell a report on standard output from a
// complaint on standard error.
struct Ran {
  int code = 0;
  std::string out, err;
};

// Arguments start at the command word, with no program name before it, as in {"validate", file}.
Ran Author(std::vector<std::string> args) {
  std::ostringstream out, err;
  Ran r;
  r.code = AuthorTool::Run(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

class AuthorToolTest : public ::testing::Test {
 protected:
  // Stores the board alone: what LevelData holds outside levelTemplate, such as bufferSlotsCount,
  // does not reach the file, so a test that needs it sets it in a list entry. The returned path
  // can go straight into a command's arguments.
  std::string WriteBoard(const std::string& name, const LevelData& level) {
    return scratch.Write(name, BoardWriter::Text(level.levelTemplate));
  }
  // GoogleTest builds a new fixture for each test, so file names such as board.json can be used
  // again from one test to the next.
  Scratch scratch;
};

TEST_F(AuthorToolTest, BadInputIsOneMessageAndExitTwoAndTheFileStays) {
  const std::string broken = scratch.Write("broken.json", "{ \"width\": 3,\n  \"cells\": [ oops ] }");
  const std::string list = scratch.Write("list.json", R"({"levels": [{"board": "broken.json"}]})");
  // The link names itself, so following it never ends and opening it fails with the system's own
  // error text, which the message has to carry.
  std::filesystem::create_symlink("loop.json", scratch.path / "loop.json");
  // Several rows pair a faulty option with the broken file and expect the option to be named, so a
  // file that cannot be parsed must not hide the option's error. In the solve row the list itself
  // parses and its board does not, so the message has to name the board's file. The refused seed
  // is 2^64, one more than a 64-bit unsigned number can hold.
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"cache-cells", broken}, "broken.json: line 2"},
      {{"solve", list, "--level", "0"}, "broken.json"},
      {{"validate", scratch.path.string() + "/none.json"}, "no such file"},
      {{"validate", scratch.path.string() + "/loop.json"}, "loop.json: cannot read: Too many levels of symbolic links"},
      {{"frobnicate", broken}, "unknown command"},
      {{"validate"}, "wants a command and a file"},
      {{"validate", broken, "--level", "x"}, "--level wants"},
      {{"update-borders", broken, "--out", "x"}, "--out is for preview only, not 'update-borders'"},
      {{"preview", broken, "--out", ""}, "--out wants a file name"},
      {{"rate", broken, "--seed", "18446744073709551616"}, "--seed wants a whole number from 0 to 18446744073709551615"},
  };
  for (const Case& c : cases) {
    const Ran r = Author(c.args);
    EXPECT_EQ(r.code, AuthorTool::kBadInput) << c.args[0];
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
  // Both cache-cells and update-borders were pointed at this file; after their failures it must
  // still hold the same bytes.
  EXPECT_EQ(scratch.Read("broken.json"), "{ \"width\": 3,\n  \"cells\": [ oops ] }");
}

TEST_F(AuthorToolTest, LevelOutsideTheListIsRefused) {
  WriteBoard("b.json", BoardFrom({"1^"}, {Form({1})}));
  const std::string list = scratch.Write("list.json", R"({"levels": [{"board": "b.json"}]})");
  // The list has one entry, at index 0, so the range in the message starts and ends at 0.
  const Ran r = Author({"validate", list, "--level", "3"});
  EXPECT_EQ(r.code, AuthorTool::kBadInput);
  EXPECT_NE(r.err.find("levels 0 to 0"), std::string::npos) << r.err;
}

TEST_F(AuthorToolTest, CacheCellsStoresIndicesAndLogsCellsOutOfTheGrid) {
  // The first string is the top row and y counts up from the bottom, so the two cells start at (0,
  // 2) and (1, 2).
  LevelData level = BoardFrom({"1^ 1^ ..", ".. .. ..", ".. .. .."}, {Form({1, 1})});
  // The wrong index still lies inside the grid, so a range check alone would not notice it; the
  // right one has to be worked out from the position.
  level.levelTemplate.cells[0].index = {2, 2};      // stale
  level.levelTemplate.cells[1].position = {5, 0, 0};  // outside a 3 x 3 grid
  const std::string file = WriteBoard("board.json", level);
  const Ran r = Author({"cache-cells", file});
  EXPECT_EQ(r.code, AuthorTool::kOk) << r.err;
  // Positions are centred on the board, so an index is the position plus (size - 1) / 2. Here that
  // is 5 + 1 = 6 and 0 + 1 = 1. The cell is reported, yet the command still succeeds.
  EXPECT_NE(r.out.find("Cell 1 out of grid: (6, 1)"), std::string::npos) << r.out;
  LevelLoader loader;
  const BoardData saved = loader.LoadBoard(file);
  EXPECT_EQ(saved.cells[0].index, (Vec2i{0, 2}));
  // The index out of the grid is stored as worked out, neither clamped nor dropped.
  EXPECT_EQ(saved.cells[1].index, (Vec2i{6, 1}));
}

TEST_F(AuthorToolTest, ACommandThatCannotWriteLeavesTheFileAsItWas) {
  const std::string file = WriteBoard("board.json", BoardFrom({"1^"}, {Form({1})}));
  const std::string before = scratch.Read("board.json");
  // A file size limit stands in for a full disk.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
  // ignored the write fails with an error instead, and the tool gets the chance to report it.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  // Only the soft limit goes down. The hard limit stays as it was, because a process without
  // privileges could not raise that one again. Sixteen bytes are too few for the board's text.
  small.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &small);
  const Ran r = Author({"clear-grid", file});
  // Limit and signal handler belong to the whole process, so both are put back before the first
  // check; otherwise later writes by the test program would fail too.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r.code, AuthorTool::kBadInput);
  EXPECT_NE(r.err.find("board.json: File too large"), std::string::npos) << r.err;
  EXPECT_EQ(scratch.Read("board.json"), before);
  // Counts the directory's entries. The board is the only one expected, so a temporary file left
  // beside it would make two.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(scratch.path), std::filesystem::directory_iterator()), 1)
      << "no partial file is left";
}

TEST_F(AuthorToolTest, ClearGridEmptiesAnInlineBoardInsideItsList) {
  // The board is an object inside the entry rather than a file name, so the command has to rewrite
  // the list itself.
  const std::string list = scratch.Write(
      "list.json", R"({"levels": [{"board": {"width": 1, "height": 1, "cells": [
        {"position": [0, 0], "colorId": 1, "direction": 0}], "tray": {"forms": [[[1]]]}},
        "bufferSlotsCount": 4}]})");
  ASSERT_EQ(Author({"clear-grid", list, "--level", "0"}).code, AuthorTool::kOk);
  LevelLoader loader;
  const LevelList read = loader.LoadLevelList(list);
  EXPECT_TRUE(read.levels[0].levelTemplate.cells.empty());
  // The setting sits beside the board in the same entry and has to survive the rewrite.
  EXPECT_EQ(read.levels[0].bufferSlotsCount, 4);
}

TEST_F(AuthorToolTest, InitArrowsAndUpdateBordersReportWhatTheBoardShows) {
  const std::string file = WriteBoard("board.json", BoardFrom({"1> 1> 2^"}, {Form({1, 1, 2})}));
  // The three columns lie at x = -1, 0 and 1. The pair's arrow is therefore at (-1 + 0) / 2 = -0.5
  // and the lone cell's at 1.
  const Ran arrows = Author({"init-arrows", file});
  ASSERT_EQ(arrows.code, AuthorTool::kOk) << arrows.err;
  // The pair's arrow sits between its two cells; the lone cell's on itself.
  EXPECT_NE(arrows.out.find("Cell 0 (0, 0): group of 2, arrow at (-0.5, 0)"), std::string::npos) << arrows.out;
  EXPECT_NE(arrows.out.find("Cell 2 (2, 0): group of 1, arrow at (1, 0)"), std::string::npos) << arrows.out;
  // The sides named are those shared with a cell of the same group: cell 0 has its partner on the
  // right, while cell 2 touches only a cell of another colour and direction, which does not count.
  const Ran borders = Author({"update-borders", file});
  ASSERT_EQ(borders.code, AuthorTool::kOk) << borders.err;
  EXPECT_NE(borders.out.find("Cell 0 (0, 0): borders right"), std::string::npos) << borders.out;
  EXPECT_NE(borders.out.find("Cell 2 (2, 0): borders none"), std::string::npos) << borders.out;
}

TEST_F(AuthorToolTest, ValidateFindsTheLevelsThatCanNeverBeWon) {
  LevelData overlap = BoardFrom({"1^ 2^"}, {Form({1, 2})});
  // Only the index moves onto the first cell; the position is left alone, so the overlap has to be
  // found by index.
  overlap.levelTemplate.cells[1].index = {0, 0};
  // Form({0, 0}) has two places but no colour in either, which counts as a form without slots.
  // Positions in the messages, such as tray.forms[1], count from zero.
  struct Case {
    LevelData level;
    std::string says;
  } cases[] = {
      {BoardFrom({"1^ 2^"}, {Form({1, 2, 2})}), "want 2 Red (2) cells but the board has 1"},
      {BoardFrom({"1^"}, {}), "no forms"},
      {BoardFrom({"1^"}, {Form({1}), Form({0, 0})}), "tray.forms[1]: error: a form without slots"},
      {overlap, "cells[1]: error: stands on (0, 0)"},
  };
  for (const Case& c : cases) {
    const Ran r = Author({"validate", WriteBoard("v.json", c.level)});
    // A level that loads but cannot be won gives kFailed; kBadInput is for arguments and files the
    // tool cannot use.
    EXPECT_EQ(r.code, AuthorTool::kFailed) << c.says;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
  }
  const Ran fine = Author({"validate", WriteBoard("ok.json", BoardFrom({"1^ 2^"}, {Form({1, 2})}))});
  EXPECT_EQ(fine.code, AuthorTool::kOk);
  EXPECT_NE(fine.out.find(": ok"), std::string::npos);
}

// A board of `width` x `height` with a cell in two corners, one form for them.
LevelData Corners(int width, int height) {
  // The form asks for two cells of colour 1 although the board starts with one; the copy added
  // below makes the numbers match, so the colour count is no error.
  LevelData level = BoardFrom({"1^"}, {Form({1, 1})});
  BoardData& b = level.levelTemplate;
  b.width = width;
  b.height = height;
  b.cells.push_back(b.cells[0]);
  b.cells[1].index = {width - 1, height - 1};
  b.cells[1].name = "Cell 1";
  // Position follows index around the board's centre. On an 8 x 4 board the corners come out at
  // (-3.5, -1.5) and (3.5, 1.5).
  for (CellData& c : b.cells)
    c.position = {c.index.x - (width - 1) * 0.5f, c.index.y - (height - 1) * 0.5f, 0};
  b.position = {0, 1.5f, 0};
  b.cells[0].isTutorialCell = true;
  return level;
}

// Laid out by the game on a tall phone, the reference screen and a tablet,
// a level's board, forms and buffer show whole and clear of the controls
// after the intro; a board the player must zoom out to see is a warning.
TEST_F(AuthorToolTest, ValidateFindsWhatWouldNotShowOnScreen) {
  // Places for the forms and the buffer that suit a 3 x 3 board, as the last check of this test
  // confirms.
  const std::string tray = R"("formsPosition": [0, -6.6, 0], "bufferPosition": [0, -4.2, 0])";
  LevelData beyondBounds = Corners(2, 1);
  beyondBounds.levelTemplate.position = {0, 2.1f, 0};
  // Two forms ten wide, side by side.
  LevelData wideForms = Corners(3, 3);
  // One coloured slot in ten. Two such forms ask for two cells of colour 1, just what Corners puts
  // on the board, so the colours still add up and the width is what is tested.
  SlotsForm wide = Form({1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  wideForms.levelTemplate.tray.forms = {wide, wide};
  struct Case {
    std::string name;
    LevelData level;
    std::string entry;  // the level entry's settings
    bool error;
    std::string says;
  } cases[] = {
      {"tray at its defaults", Corners(3, 3), "", true, "reaches down to the tray"},
      {"30 x 30 board", Corners(30, 30), tray, true, "fully zoomed out is out of the board's area"},
      {"100 x 100 board", Corners(100, 100), tray, true, "fully zoomed out is out of the board's area"},
      {"forms off screen", Corners(3, 3), R"("formsPosition": [20, -6.6, 0], "bufferPosition": [0, -4.2, 0])", true,
       "form 1's slot 1 at"},
      {"10-wide forms", wideForms, tray, true, "form 2's slot 1 at"},
      {"board under the zoom slider", Corners(8, 4), tray, false, "under the zoom slider"},
      {"board larger than the view", Corners(12, 12), tray, false, "the player must zoom out or pan"},
      {"board beyond its pan bounds", beyondBounds, tray, false,
       "the board moves as the zoom starts, from (0.00, 2.10) to (0.00, 0.50); place it at [0.00, 0.50, 0]"},
  };
  for (const Case& c : cases) {
    WriteBoard("board.json", c.level);
    // The case under test is the second entry, picked by --level 1; the first has the fitting tray
    // each time. The comma goes in only when the case has settings, since a trailing one would not
    // be valid JSON.
    const std::string list = scratch.Write(
        "list.json", R"({"levels": [{"board": "board.json", )" + tray + R"(}, {"board": "board.json")" +
                         (c.entry.empty() ? "" : ", " + c.entry) + "}]}");
    const Ran r = Author({"validate", list, "--level", "1"});
    EXPECT_EQ(r.code, c.error ? AuthorTool::kFailed : AuthorTool::kOk) << c.name << "\n" << r.out;
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << "\n" << r.out;
    // A warning leaves the exit code at kOk but still keeps the level from being called ok, so
    // neither kind of case may print it.
    EXPECT_EQ(r.out.find(": ok"), std::string::npos) << c.name << "\n" << r.out;
  }
  // The same 3 x 3 board failed above with the tray at its defaults, so the tray's place alone
  // makes the difference.
  WriteBoard("board.json", Corners(3, 3));
  const std::string fits = scratch.Write("list.json", R"({"levels": [{"board": "board.json", )" + tray + "}]}");
  const Ran r = Author({"validate", fits});
  EXPECT_EQ(r.code, AuthorTool::kOk) << r.out;
  EXPECT_NE(r.out.find(": ok"), std::string::npos) << r.out;
}

TEST_F(AuthorToolTest, SolveWithoutASolutionPrintsTheProofAndFails) {
  // The two cells face each other side by side, so neither can ever move, although the form has a
  // slot for both.
  const Ran r = Author({"solve", WriteBoard("stuck.json", BoardFrom({"1> 2<"}, {Form({1, 2})}))});
  EXPECT_EQ(r.code, AuthorTool::kFailed);
  EXPECT_NE(r.err.find("no solution"), std::string::npos) << r.err;
}

// The solver's script, replayed by the driver on a fresh game, wins (on the
// list's last level the ending stands in for the win window); the moved
// blocker and the buffer both take part.
TEST_F(AuthorToolTest, SolutionReplaysThroughTheDriverToTheWinWindow) {
  // Four groups need at least four taps. The 4 blocks the 2, which blocks the pair of 1s, while
  // the only form shown at first wants 1, 1, 2. So the 4 has to leave first and wait in the
  // buffer.
  const LevelData level = BoardFrom({"4< .. 3^", "2^ .. ..", "1^ 1^ .."}, {Form({1, 1, 2}), Form({4, 3})}, 3, 1);
  WriteBoard("board.json", level);
  // The board file does not hold the buffer's size, so the second entry repeats the 3 given above.
  const std::string list = scratch.Write(
      "list.json", R"({"levels": [{"board": "board.json"}, {"board": "board.json", "bufferSlotsCount": 3}]})");
  const Ran r = Author({"solve", list, "--level", "1"});
  ASSERT_EQ(r.code, AuthorTool::kOk) << r.err;
  EXPECT_NE(r.out.find("# 4 taps, the fewest"), std::string::npos) << r.out;

  GameOptions options;
  options.levelsPath = list;
  std::string error;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  Driver driver(*game, {});
  // The solve output is used as a driver script just as printed, "#" lines included. The added
  // dump writes the state after the last tap, and it has to be the only output, since all of it is
  // parsed as JSON.
  std::istringstream script(r.out + "dump\n");
  std::ostringstream out, err;
  EXPECT_EQ(driver.Run(script, out, err), 0) << err.str();
  const nlohmann::json dump = nlohmann::json::parse(out.str());
  EXPECT_EQ(dump["levelIndex"], 1);
  EXPECT_EQ(dump["shown"]["ending"], true);
}

// The level generate writes is whole: its board and entry load as a level
// list, rate reads it back, and a second run with the same seed writes the
// same board.
TEST_F(AuthorToolTest, GenerateWritesABoardAndEntryThatRateReadsBack) {
  const std::string board = (scratch.path / "made.json").string();
  const std::vector<std::string> args = {"generate", board, "--seed", "9", "--size", "4x5", "--colors", "2",
                                         "--shape", "octagon", "--attempts", "4", "--rollouts", "30",
                                         "--board-position", "0,1.5"};
  const Ran made = Author(args);
  ASSERT_EQ(made.code, AuthorTool::kOk) << made.err;
  // The first line of the output is the level's entry as JSON, ready to paste into a list; the "#"
  // lines follow it.
  const std::string entry = made.out.substr(0, made.out.find('\n'));
  EXPECT_NE(entry.find("\"board\": \"" + board + "\""), std::string::npos) << entry;
  EXPECT_NE(made.out.find("# attempt"), std::string::npos);
  const std::string first = scratch.Read("made.json");
  // This run writes over the same file, so the first run's text had to be read before it.
  ASSERT_EQ(Author(args).code, AuthorTool::kOk);
  EXPECT_EQ(scratch.Read("made.json"), first);

  // Its progress goes to standard error; its figures are rate's.
  EXPECT_NE(made.err.find("boards tried, "), std::string::npos) << made.err;
  const std::string list = scratch.Write("list.json", "{ \"levels\": [" + entry + "] }");
  // Rollouts and seed repeat those given to generate; with others the random games, and so the
  // figures, could differ.
  const Ran text = Author({"rate", list, "--rollouts", "30", "--seed", "9"});
  ASSERT_EQ(text.code, AuthorTool::kOk) << text.err;
  // The offsets skip the punctuation so that both texts start at "random". Both run to the end of
  // the output, so nothing may follow the figures in either command.
  const std::string figures = made.out.substr(made.out.find("): random ") + 3);
  EXPECT_EQ(text.out.substr(text.out.find(": random ") + 2), figures);
  const Ran rated = Author({"rate", list, "--rollouts", "30", "--json"});
  ASSERT_EQ(rated.code, AuthorTool::kOk) << rated.err;
  const nlohmann::json json = nlohmann::json::parse(rated.out);
  // The report counts levels from one, whereas --level counts from zero.
  EXPECT_EQ(json["level"], 1);
  EXPECT_EQ(json["rollouts"], 30);
  EXPECT_TRUE(json["solved"]);
  EXPECT_GT(json["taps"], 0);
  EXPECT_GE(json["random"], 0.0);
  EXPECT_LE(json["greedy"], 1.0);
}

TEST_F(AuthorToolTest, GenerateRefusesBadKnobsAndWritesNothing) {
  const std::string board = (scratch.path / "made.json").string();
  // The first element spells out its type so that the braces form a list of vectors. Each one
  // begins with the option's name, which the message has to repeat.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--size", "4by5"}, {"--shape", "blob"}, {"--difficulty", "2"}, {"--palette", "1,13"}}) {
    std::vector<std::string> args = {"generate", board};
    args.insert(args.end(), extra.begin(), extra.end());
    const Ran r = Author(args);
    EXPECT_EQ(r.code, AuthorTool::kBadInput) << extra[0];
    EXPECT_NE(r.err.find(extra[0]), std::string::npos) << r.err;
  }
  // Checked after the loop, so it covers all four refused runs.
  EXPECT_FALSE(std::filesystem::exists(board));
}

// Levels before the hint's first are left out; one no tap can win is named,
// and the run fails; one its hints win says so.
TEST_F(AuthorToolTest, HintPlayNamesTheLevelsItsHintsDoNotWin) {
  const Ran r = Author({"hint-play", std::string(GRAINFALL_TEST_DATA) + "/comforts/levels.json"});
  EXPECT_EQ(r.code, AuthorTool::kFailed);
  // The lost level is reported on standard error and the won one after it on standard output, so a
  // loss must not stop the run.
  EXPECT_NE(r.err.find("levels[6]): not won by its hints: the hint found no win left"), std::string::npos) << r.err;
  EXPECT_NE(r.out.find("levels[7]): won by its hints, 2 presses"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("levels[5]"), std::string::npos) << r.out;
}

TEST_F(AuthorToolTest, HintPlayOnAListTooShortForTheHintSaysSo) {
  WriteBoard("board.json", BoardFrom({"1^"}, {Form({1})}));
  const std::string list = scratch.Write("list.json", R"({"levels": [{"board": "board.json"}, {"board": "board.json"}]})");
  const Ran r = Author({"hint-play", list});
  EXPECT_EQ(r.code, AuthorTool::kFailed);
  // The phrase stops short of the level number, so the test does not depend on where the hint
  // starts.
  EXPECT_NE(r.err.find("has 2 levels, too few for the hint (the hint is offered from level"), std::string::npos)
      << r.err;
}

TEST_F(AuthorToolTest, SeedsTakeTheWholeRangeOfTheGenerator) {
  const std::string file = WriteBoard("board.json", BoardFrom({"1^"}, {Form({1})}));
  // The first seed is 2^31, one past a signed 32-bit int; the second is 2^64 - 1, the largest
  // 64-bit unsigned value.
  for (const char* seed : {"2147483648", "18446744073709551615"}) {
    const Ran r = Author({"rate", file, "--seed", seed, "--rollouts", "1"});
    EXPECT_EQ(r.code, AuthorTool::kOk) << seed << ": " << r.err;
  }
}

TEST_F(AuthorToolTest, PreviewDrawsToAPathWithSpaces) {
  if (!std::filesystem::exists(Preview::GameBinaryBesideTool())) GTEST_SKIP() << "no game binary";
  const std::string file = WriteBoard("board.json", BoardFrom({"1^"}, {Form({1})}));
  // Spaces, double quotes and a backslash would each break a path pasted unescaped into JSON or a
  // shell command.
  std::filesystem::create_directory(scratch.path / "my \"levels\" \\ pictures");
  const std::string png = (scratch.path / "my \"levels\" \\ pictures" / "the board.png").string();
  const Ran r = Author({"preview", file, "--out", png});
  ASSERT_EQ(r.code, AuthorTool::kOk) << r.err;
  EXPECT_TRUE(std::filesystem::exists(png));
}

// The picture is of the screen asked for: a PNG's header holds its size.
TEST_F(AuthorToolTest, PreviewDrawsTheScreenItIsAskedFor) {
  if (!std::filesystem::exists(Preview::GameBinaryBesideTool())) GTEST_SKIP() << "no game binary";
  const std::string file = WriteBoard("board.json", BoardFrom({"1^"}, {Form({1})}));
  const std::string png = (scratch.path / "tablet.png").string();
  const Ran r = Author({"preview", file, "--out", png, "--screen", "810x1080"});
  ASSERT_EQ(r.code, AuthorTool::kOk) << r.err;
  // A PNG starts with an 8-byte signature, then the header chunk's length and type, 4 bytes each.
  // Width follows at byte 16 and height at 20, so 24 bytes are enough.
  const std::string header = scratch.Read("tablet.png").substr(0, 24);
  ASSERT_EQ(header.size(), 24u);
  // Reads four bytes, highest first: 00 00 03 2A is 3 * 256 + 42 = 810. Plain char may be signed,
  // and without the casts a byte of 80 or more (hex) would spread its sign over the higher bits.
  auto number = [&](size_t at) {
    return (static_cast<unsigned char>(header[at]) << 24) | (static_cast<unsigned char>(header[at + 1]) << 16) |
           (static_cast<unsigned char>(header[at + 2]) << 8) | static_cast<unsigned char>(header[at + 3]);
  };
  EXPECT_EQ(number(16), 810);
  EXPECT_EQ(number(20), 1080);
  // A missing height, a screen too small, a width that is no number and a height too large. The
  // second and last are well formed, so the sizes themselves must be checked.
  for (const char* bad : {"810", "10x10", "ax1080", "810x99999"}) {
    const Ran refused = Author({"preview", file, "--screen", bad});
    EXPECT_EQ(refused.code, AuthorTool::kBadInput) << bad;
    EXPECT_NE(refused.err.find("--screen wants WxH"), std::string::npos) << refused.err;
  }
}

TEST_F(AuthorToolTest, PreviewWithoutAGameToDrawItSaysSo) {
  std::string error;
  // Calls Take directly in order to choose the game's path, so no built game is needed. The list
  // does not exist either, yet the error has to be about the game.
  EXPECT_FALSE(Preview::Take((scratch.path / "no-game").string(), "levels.json", 0,
                             (scratch.path / "p.png").string(), error));
  EXPECT_NE(error.find("cannot run the game"), std::string::npos) << error;
}

}  // namespace
}  // namespace gf
