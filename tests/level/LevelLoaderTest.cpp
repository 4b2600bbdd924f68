// Sections, each opening with a "// ---- " line:
//   Grid indices           cached and computed indices, cells out of the grid
//   Refusals and defaults  what a bad file says, deep nesting, left-out keys
//   Files                  board paths, missing files, errors inside a board file
//   The board writer       a saved board reads back the same
//   The shipped pack       every shipped level loads and its forms fit its board

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "level/BoardWriter.h"
#include "level/LevelLoader.h"

namespace gf {
namespace {

namespace fs = std::filesystem;

// Small lists and boards kept for the tests. The path comes from the build as a macro, as does the
// one for the game's own assets below.
const fs::path kData = GRAINFALL_TEST_DATA;
const fs::path kAssets = GRAINFALL_ASSETS_DIR;

// Wraps cells in a 3 x 3 board. On it an index is the position plus 1, rounded, so the valid
// positions run from about -1 to 1 on each axis.
std::string Cells(const std::string& cells) {
  return R"({"width": 3, "height": 3, "cells": [)" + cells + "]}";
}

// A scratch folder of the test's own, removed afterwards.
class ScratchDir {
 public:
  // The process id and the test's name keep runs side by side out of each other's folder. It must
  // be built inside a running test, since there is no current test info outside one. A second one
  // in the same test would get the same path and wipe the first.
  ScratchDir()
      : path(fs::temp_directory_path() /
             ("grainfall-levels-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // A killed run may have left a folder of this name, and old files in it would mix with the new
    // ones.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchDir() {
    // The overload with an error code does not throw, which a destructor must not do, least of all
    // while a failed test unwinds.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  const fs::path path;
};

// One position on a board of the given size and the grid index expected for it.
struct IndexCase {
  int width, height;
  float x, y;
  Vec2i index;
};

// ---- Grid indices ---------------------------------------------------

TEST(LevelLoaderTest, CacheIndexRoundsToNearestWithHalvesToEven) {
  // The index is the position plus (size - 1) / 2, rounded. On a width of 2, x = -0.5 gives -0.5 +
  // 0.5 = 0; on a width of 3, x = 1.5 gives 2.5, which goes to the even 2 and not up to 3. Nothing
  // is clamped: x = 5 on a width of 3 gives 6.
  const IndexCase cases[] = {
      {2, 1, -0.5f, 0, {0, 0}},  {2, 1, 0.5f, 0, {1, 0}},   // even width: half-unit columns
      {3, 3, 0.5f, 0, {2, 1}},   {3, 3, -0.5f, 0, {0, 1}},  // 1.5 -> 2, 0.5 -> 0
      {3, 3, 1.5f, 0, {2, 1}},   {3, 3, -1.5f, 0, {0, 1}},  // 2.5 -> 2, -0.5 -> 0
      {3, 3, 0.4f, -0.6f, {1, 0}}, {3, 3, 5, 0, {6, 1}},
      {4, 5, -1.5f, -2, {0, 0}}, {4, 5, 1.5f, 2, {3, 4}},
      {0, 0, 0, 0, {0, 0}},  // -0.5 goes to the even 0
  };
  for (const IndexCase& c : cases)
    EXPECT_EQ(LevelLoader::CacheIndex({c.x, c.y, 0}, c.width, c.height), c.index)
        << c.width << "x" << c.height << " at (" << c.x << ", " << c.y << ")";
}

TEST(LevelLoaderTest, MissingIndicesAreComputedAndOutOfGridCellsKeptWithAWarning) {
  LevelLoader loader;
  const BoardData board = loader.ParseBoard(
      Cells(R"({"name": "Far", "position": [5, 0], "colorId": 1, "direction": 0},
               {"position": [0.5, 0], "colorId": 2, "direction": 0},
               {"position": [0, -2], "colorId": 2, "direction": 0})"),
      "b.json");
  // Fatal, because the checks below index the cells.
  ASSERT_EQ(board.cells.size(), 3u);
  // 5 + 1 = 6 lies outside the grid and is kept as it is. The second cell's 0.5 + 1 = 1.5 goes to
  // 2, inside the grid, and the third's -2 + 1 = -1 is outside again.
  EXPECT_EQ(board.cells[0].index, Vec2i(6, 1));
  EXPECT_EQ(board.cells[1].index, Vec2i(2, 1));
  EXPECT_EQ(board.cells[2].index, Vec2i(1, -1));
  // Warnings come in the order of the cells. The third cell has no name and goes by its place in
  // the array, \"Cell 2\", hence the doubled word.
  EXPECT_EQ(loader.Warnings(), (std::vector<std::string>{"Cell Far out of grid: (6, 1)",
                                                         "Cell Cell 2 out of grid: (1, -1)"}));
}

TEST(LevelLoaderTest, ARunawayCellNameIsCutInItsWarning) {
  // 79 letters and a two-byte letter across the cut, then ten million more.
  const std::string name = std::string(79, 'a') + "\xc3\xa9" + std::string(10'000'000, 'b');
  // The limit is 80 bytes, but byte 80 is the first half of the two-byte letter. The cut steps
  // back to 79, so the warning stays valid UTF-8.
  EXPECT_EQ(LevelLoader::OutOfGridWarning(name, {10, 1}), "Cell " + std::string(79, 'a') + "... out of grid: (10, 1)");
  // Exactly 80 bytes fit and get no dots.
  EXPECT_EQ(LevelLoader::OutOfGridWarning(std::string(80, 'a'), {0, -1}),
            "Cell " + std::string(80, 'a') + " out of grid: (0, -1)");
}

TEST(LevelLoaderTest, CachedIndicesAreUsedAsStored) {
  LevelLoader loader;
  // Both positions would give (1, 1) if the index were computed. The stored values win, even one
  // outside the grid, which only earns a warning.
  const BoardData board = loader.ParseBoard(
      Cells(R"({"position": [0, 0], "index": [2, 0], "colorId": 1, "direction": 0},
               {"position": [0, 0], "index": [-1, 7], "colorId": 1, "direction": 0})"),
      "b.json");
  EXPECT_EQ(board.cells[0].index, Vec2i(2, 0));
  EXPECT_EQ(board.cells[1].index, Vec2i(-1, 7));
  EXPECT_EQ(loader.Warnings(), std::vector<std::string>{"Cell Cell 1 out of grid: (-1, 7)"});
}

// Which of the loader's entries a text is given to. The two list kinds differ in whether the list
// has a folder to look for board files in.
enum class Kind { List, InlineList, Board, Library };

struct RefusalCase {
  Kind kind;
  std::string text;
  std::string message;
};

// The result is dropped; what counts for the caller is whether the read throws.
void Read(Kind kind, const std::string& text) {
  LevelLoader loader;
  switch (kind) {
    // The folder does not exist, so a board path in the text leads to a predictable \"cannot
    // read\" message and never to a real file.
    case Kind::List: loader.ParseLevelList(text, "f.json", "/nonexistent"); break;
    // Without a folder, a board given as a path has nothing to be resolved against and is refused.
    case Kind::InlineList: loader.ParseLevelList(text, "f.json", std::nullopt); break;
    case Kind::Board: loader.ParseBoard(text, "f.json"); break;
    case Kind::Library: loader.ParseCellLibrary(text, "f.json"); break;
  }
}

// Turns the outcome into text, so that a wrongly accepted file shows up as a plain mismatch with
// the expected message. Exceptions of other types pass through and fail the test.
std::string Refusal(Kind kind, const std::string& text) {
  try {
    Read(kind, text);
  } catch (const LevelFileError& e) {
    return e.what();
  }
  return "(accepted)";
}

// ---- Refusals and defaults ------------------------------------------

// `item` `count` times, separated by commas.
std::string Repeat(const std::string& item, int count) {
  std::string text;
  // The separator goes before each item but the first, so a count of 1 gives the bare item and 0
  // gives an empty string.
  for (int i = 0; i < count; ++i) text += (i ? ", " : "") + item;
  return text;
}

// An object of more keys than most, k0 to k19, and then `more`.
std::string ManyKeysThen(const std::string& more) {
  std::string text = "{";
  // Each key ends with a comma, the last one too, so `more` has to hold at least one key for the
  // text to be valid JSON.
  for (int i = 0; i < 20; ++i) text += "\"k" + std::to_string(i) + "\": 0, ";
  return text + more + "}";
}

TEST(LevelLoaderTest, RefusalsNameTheFileThePlaceAndWhatWasExpected) {
  // Kept without braces, so that a row can add keys of its own before closing the cell.
  const std::string cell = R"("position": [0, 0], "colorId": 1, "direction": 0)";
  // Limits on counts are tried one past the edge: 17 rows against 16, 1001 forms against 1000,
  // 65537 cells against 65536. Where a file has two faults, the row also fixes which is reported:
  // the k0 to k19 objects hold keys that a board does not know, yet the message names the repeated
  // key. Numbers appear in the message as the parser prints them, so 1e39 comes back as 1e+39.
  const RefusalCase cases[] = {
      // JSON itself
      {Kind::Board, "{\n  \"width\": 3,\n  oops\n}",
       "f.json: line 3, column 3 (byte 18): invalid JSON: syntax error..."},
      {Kind::Board, R"({"width": 1e400})", "f.json: invalid JSON: number overflow parsing '1e400'"},
      {Kind::Board, R"({"width": NaN})",
       "f.json: line 1, column 11 (byte 10): invalid JSON: syntax error..."},
      {Kind::Board, R"({"width": 1, "width": 2})", "f.json: width: duplicate key"},
      {Kind::Board, ManyKeysThen(R"("k3": 0)"), "f.json: k3: duplicate key"},
      {Kind::Board, ManyKeysThen(R"("k20": 0, "k20": 1)"), "f.json: k20: duplicate key"},
      {Kind::Board, "{\"cells\": [{" + cell + "}, {\"colorId\": 1, \"colorId\": 2}]}",
       "f.json: cells[1].colorId: duplicate key"},
      {Kind::Board, "[]", "f.json: top level: expected an object, got an array"},
      // boards
      {Kind::Board, R"({"width": 3, "colour": 1})",
       "f.json: colour: unknown key; expected one of width, height, position, scale, cells, tray"},
      // Of two unknown keys, the first in sorted order, wherever it stands.
      {Kind::Board, R"({"zone": 3, "width": 3, "colour": 1})",
       "f.json: colour: unknown key; expected one of width, height, position, scale, cells, tray"},
      {Kind::Board, R"({"cells": [{"a": [1, {"b": {"c": 1, "c": 2}}]}]})",
       "f.json: cells[0].a[1].b.c: duplicate key"},
      {Kind::Board, R"({"width": -1})", "f.json: width: expected an integer from 0 to 10000, got -1"},
      {Kind::Board, R"({"width": 2.5})", "f.json: width: expected an integer from 0 to 10000, got 2.5"},
      {Kind::Board, R"({"width": "3"})",
       "f.json: width: expected an integer from 0 to 10000, got the string \"3\""},
      {Kind::Board, R"({"height": 4294967296})",
       "f.json: height: expected an integer from 0 to 10000, got 4294967296"},
      {Kind::Board, R"({"width": 2000, "height": 2000})",
       "f.json: height: expected width × height of at most 1000000 cells, got 2000 × 2000"},
      {Kind::Board, R"({"width": 10001, "height": 1})",
       "f.json: width: expected an integer from 0 to 10000, got 10001"},
      {Kind::Board, Cells("{" + cell + R"(, "index": [2147483647, 0]})"),
       "f.json: cells[0].index[0]: expected an integer from -2000000 to 2000000, got 2147483647"},
      {Kind::Board, Cells("{" + cell + R"(, "index": [0, -2000001]})"),
       "f.json: cells[0].index[1]: expected an integer from -2000000 to 2000000, got -2000001"},
      {Kind::Board, R"({"scale": 0})", "f.json: scale: expected a number from 0.001 to 1000, got 0"},
      {Kind::Board, R"({"scale": 1e-60})", "f.json: scale: expected a number from 0.001 to 1000, got 1e-60"},
      {Kind::Board, R"({"scale": 1e39})", "f.json: scale: expected a number from 0.001 to 1000, got 1e+39"},
      {Kind::Board, R"({"scale": 3.4e38})",
       "f.json: scale: expected a number from 0.001 to 1000, got 3.4e+38"},
      {Kind::Board, R"({"position": [0, -1000001]})",
       "f.json: position[1]: expected a number from -1e+06 to 1e+06, got -1000001"},
      {Kind::Board, R"({"position": [1]})",
       "f.json: position: expected an array of 2 or 3 numbers, got an array"},
      {Kind::Board, R"({"position": [1, null]})",
       "f.json: position[1]: expected a number from -1e+06 to 1e+06, got null"},
      {Kind::Board, R"({"cells": {}})", "f.json: cells: expected an array of cells, got an object"},
      {Kind::Board, Cells(R"({"colorId": 1, "direction": 0})"),
       "f.json: cells[0].position: missing; this key is required"},
      {Kind::Board, Cells(R"({"position": [1e300, 0], "colorId": 1, "direction": 0})"),
       "f.json: cells[0].position[0]: expected a number from -1e+06 to 1e+06, got 1e+300"},
      {Kind::Board, Cells("{" + cell + "}, {" + cell + R"(, "direction": 4})"),
       "f.json: cells[1].direction: duplicate key"},
      {Kind::Board, Cells(R"({"position": [0, 0], "colorId": 1, "direction": 4})"),
       "f.json: cells[0].direction: expected a direction: 0 up, 1 down, 2 left or 3 right, got 4"},
      {Kind::Board, Cells(R"({"position": [0, 0], "colorId": 1000, "direction": 0})"),
       "f.json: cells[0].colorId: expected a play colour id from 1 to 12, got 1000"},
      {Kind::Board, Cells("{" + cell + R"(, "speed": -4})"),
       "f.json: cells[0].speed: expected a number from 0.01 to 1000, got -4"},
      {Kind::Board, Cells("{" + cell + R"(, "speed": 3.4e38})"),
       "f.json: cells[0].speed: expected a number from 0.01 to 1000, got 3.4e+38"},
      {Kind::Board, Cells("{" + cell + R"(, "isTutorialCell": 1})"),
       "f.json: cells[0].isTutorialCell: expected true or false, got 1"},
      {Kind::Board, Cells("{" + cell + R"(, "index": [1]})"),
       "f.json: cells[0].index: expected an array of 2 integers, got an array"},
      {Kind::Board, Cells("{" + cell + R"(, "groupId": 3000000000})"),
       "f.json: cells[0].groupId: expected a 32-bit integer, got 3000000000"},
      {Kind::Board, Cells("{" + cell + R"(, "arrow": 1})"),
       "f.json: cells[0].arrow: unknown key; expected one of name, position, index, colorId, "
       "direction, groupId, speed, isTutorialCell"},
      {Kind::Board, R"({"tray": {"formsCount": 0}})",
       "f.json: tray.formsCount: expected an integer from 1 to 16, got 0"},
      {Kind::Board, R"({"tray": {"formsCount": 2147483647}})",
       "f.json: tray.formsCount: expected an integer from 1 to 16, got 2147483647"},
      {Kind::Board, R"({"tray": {"width": 101}})",
       "f.json: tray.width: expected an integer from 1 to 100, got 101"},
      {Kind::Board, R"({"tray": {"forms": [[)" + Repeat("[1]", 17) + "]]}}",
       "f.json: tray.forms[0]: expected at most 16 rows in a form, got 17"},
      {Kind::Board, R"({"tray": {"forms": [[[)" + Repeat("0", 17) + "]]]}}",
       "f.json: tray.forms[0][0]: expected at most 16 slots in a row, got 17"},
      {Kind::Board, R"({"tray": {"forms": [)" + Repeat("[[1]]", 1001) + "]}}",
       "f.json: tray.forms: expected at most 1000 forms, got 1001"},
      {Kind::Board, R"({"cells": [)" + Repeat("{" + cell + "}", 65537) + "]}",
       "f.json: cells: expected at most 65536 cells, got 65537"},
      {Kind::Board, R"({"tray": {"forms": [[[1, 13]]]}})",
       "f.json: tray.forms[0][0][1]: expected a slot colour id: 0 (a hole), 1 to 12, or 1000, got 13"},
      {Kind::Board, R"({"tray": {"forms": [[1]]}})",
       "f.json: tray.forms[0][0]: expected a row: an array of colour ids, got 1"},
      // level lists
      {Kind::List, "{}", "f.json: levels: missing; this key is required"},
      {Kind::List, R"({"levels": []})",
       "f.json: levels: expected at least one level, got an empty array"},
      {Kind::List, R"({"levels": [{"board": {}}, {"board": {}, "bufferSlotsCount": "six"}]})",
       "f.json: levels[1].bufferSlotsCount: expected an integer from 0 to 1000, got the string "
       "\"six\""},
      {Kind::List, R"({"levels": [{"board": {}, "bufferSlotsCount": 1001}]})",
       "f.json: levels[0].bufferSlotsCount: expected an integer from 0 to 1000, got 1001"},
      {Kind::List, R"({"levels": [{"board": {"width": 0, "height": 2147483647}}]})",
       "f.json: levels[0].board.height: expected an integer from 0 to 10000, got 2147483647"},
      {Kind::List, R"({"levels": [{"board": 5}]})",
       "f.json: levels[0].board: expected a board file path or a board object, got 5"},
      {Kind::List, R"({"levels": [{}]})", "f.json: levels[0].board: missing; this key is required"},
      {Kind::List, R"({"levels": [{"board": {"cells": [{"position": [0, 0], "colorId": 1, "direction": 9}]}}]})",
       "f.json: levels[0].board.cells[0].direction: expected a direction: 0 up, 1 down, 2 left or "
       "3 right, got 9"},
      {Kind::List, R"({"levels": [{"board": {}, "formsPosition": [0, 3.4e38, 0]}]})",
       "f.json: levels[0].formsPosition[1]: expected a number from -1e+06 to 1e+06, got 3.4e+38"},
      {Kind::List, R"({"levels": [{"board": {}, "bufferPosition": [-1e7, 0, 0]}]})",
       "f.json: levels[0].bufferPosition[0]: expected a number from -1e+06 to 1e+06, got -10000000.0"},
      {Kind::List, R"({"levels": [{"board": {}, "formsPosition": [0, 0]}]})",
       "f.json: levels[0].formsPosition: expected an array of 3 numbers, got an array"},
      {Kind::List, R"({"levels": [{"board": {}, "allowDrag": "yes"}]})",
       "f.json: levels[0].allowDrag: expected true or false, got the string \"yes\""},
      {Kind::List, R"({"levels": [{"board": "b.json"}]})",
       "f.json: levels[0].board: cannot read /nonexistent/b.json: no such file"},
      {Kind::InlineList, R"({"levels": [{"board": "b.json"}]})",
       "f.json: levels[0].board: expected an inline board here, got a board file path"},
      // colour libraries
      {Kind::Library, R"({"colors": []})",
       "f.json: colors: expected at least one colour entry, got an empty array"},
      {Kind::Library, R"({"colors": [{"colorId": 1, "color": "#12345", "sprite": "tile"}]})",
       "f.json: colors[0].color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got the string "
       "\"#12345\""},
      {Kind::Library, R"({"colors": [{"colorId": 1, "color": "#12345G", "sprite": "tile"}]})",
       "f.json: colors[0].color: expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got the string "
       "\"#12345G\""},
      {Kind::Library, R"({"colors": [{"colorId": 13, "color": "#123456", "sprite": "tile"}]})",
       "f.json: colors[0].colorId: expected a colour id: 0 to 12 or 1000, got 13"},
      {Kind::Library, R"({"colors": [{"colorId": 1, "color": "#123456"}]})",
       "f.json: colors[0].sprite: missing; this key is required"},
      {Kind::Library, R"({"colors": [{"colorId": 1, "color": "#123456", "sprite": ""}]})",
       "f.json: colors[0].sprite: expected a sprite name, got an empty string"},
  };
  // A message ending in "..." need only start so: the rest is the JSON parser's own wording.
  for (const RefusalCase& c : cases) {
    // The whole message is compared, so a change of wording in the loader has to be made here as
    // well.
    const std::string got = Refusal(c.kind, c.text);
    if (c.message.ends_with("...")) {
      // Drops the three dots and keeps the part to be matched.
      const std::string start = c.message.substr(0, c.message.size() - 3);
      // If the message is shorter than the expected start, substr gives all there is and the
      // comparison fails normally.
      EXPECT_EQ(got.substr(0, start.size()), start) << c.text;
    } else {
      EXPECT_EQ(got, c.message) << c.text;
    }
  }
}

// The game reads with play checked: a board that validate calls wrong is
// refused by its first error, wherever the board stands; the tools read it.
TEST(LevelLoaderTest, PlayRefusesBoardsThatCannotBePlayedAsDesigned) {
  // One form that wants two cells of colour 1. It matches the board made of `left` and `right`,
  // which is the one row that is accepted.
  const std::string form = R"("tray": {"forms": [[[1, 1]]]})";
  // Both arguments are pieces of JSON: the cells go inside the array, while the tray brings its
  // own key.
  auto board = [&](const std::string& cells, const std::string& tray) {
    return R"({"width": 2, "height": 1, "cells": [)" + cells + "], " + tray + "}";
  };
  // On a 2 x 1 board the two cells stand at -0.5 + 0.5 = 0 and 0.5 + 0.5 = 1, side by side in the
  // grid.
  const std::string left = R"({"position": [-0.5, 0], "colorId": 1, "direction": 0})";
  const std::string right = R"({"position": [0.5, 0], "colorId": 1, "direction": 0})";
  const struct {
    std::string text, message;
  } cases[] = {
      {board(left + ", " + right, form), ""},
      {board(left + ", " + right + ", " + left, form),
       "f.json: cells[2]: stands on (0, 0), where cells[0] already stands"},
      // Distinct cached indices, one place: the cells still overlap.
      {board(left + R"(, {"position": [-0.5, 0], "index": [1, 0], "colorId": 1, "direction": 0})", form),
       "f.json: cells[1]: lies on cells[0]: their positions round to one place of the grid, (0, 0)"},
      {board(left + R"(, {"position": [-0.6, 5], "colorId": 1, "direction": 0}, {"position": [-0.4, 5.2], "colorId": 1, "direction": 0})", form),
       "f.json: cells[2]: lies on cells[1]: their positions round to one place of the grid, (0, 5)"},
      {board(left + ", " + right, R"("tray": {})"), "f.json: tray.forms: no forms: the level can never be won"},
      {board(left + ", " + right, R"("tray": {"forms": [[[1, 1]], [[0]]]})"),
       "f.json: tray.forms[1]: a form without slots never fills: the level can never be won"},
      {board(left, form),
       "f.json: tray.forms: the forms want 2 Blue (1) cells but the board has 1: the level can never be won"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A new loader for each case, since a loader gathers warnings over its reads.
    LevelLoader play(LevelLoader::Check::Play);
    try {
      play.ParseBoard(c.text, "f.json");
      // Reached when nothing was thrown, so it fails for a case that expected a refusal.
      EXPECT_EQ(c.message, "");
    } catch (const LevelFileError& e) {
      EXPECT_EQ(e.what(), c.message);
    }
    // The default loader skips the play checks and has to read each of these boards, the
    // unplayable ones too.
    EXPECT_NO_THROW(LevelLoader().ParseBoard(c.text, "f.json"));
  }
  LevelLoader play(LevelLoader::Check::Play);
  try {
    // Inside a list the same error carries the list's file name and the board's place in front of
    // the key.
    play.ParseLevelList(R"({"levels": [{"board": )" + board(left, form) + "}]}", "list.json", std::nullopt);
    FAIL() << "accepted";
  } catch (const LevelFileError& e) {
    EXPECT_EQ(std::string(e.what()), "list.json: levels[0].board.tray.forms: the forms want 2 Blue (1) "
                                     "cells but the board has 1: the level can never be won");
  }
}

TEST(LevelLoaderTest, DeepNestingIsRefusedWithoutCrashing) {
  // 100,000 arrays inside one another. Code that calls itself once per level could run out of
  // stack on this, both when parsing and when freeing the parsed value.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The refusal is the ordinary one for a wrong type: the outermost array is already not an
  // object, and its depth is not mentioned.
  EXPECT_EQ(Refusal(Kind::Board, deep), "f.json: top level: expected an object, got an array");
  EXPECT_EQ(Refusal(Kind::Board, R"({"cells": [)" + deep + "]}"),
            "f.json: cells[0]: expected an object, got an array");
}

TEST(LevelLoaderTest, LeftOutKeysTakeTheirDefaults) {
  LevelLoader loader;
  // Only the required keys are given: a board for the level and a position, colour and direction
  // for the cell. What is checked below beyond those comes from the loader.
  const LevelList list = loader.ParseLevelList(
      R"({"levels": [{"board": {"cells": [{"position": [0, 0], "colorId": 5, "direction": 2}]}}]})",
      "f.json", "/nonexistent");
  ASSERT_EQ(list.levels.size(), 1u);
  const LevelData& level = list.levels[0];
  EXPECT_EQ(level.formsPosition, Vec3(0, 0, 0));
  EXPECT_EQ(level.bufferPosition, Vec3(0, 0, 0));
  EXPECT_EQ(level.bufferSlotsCount, 6);
  EXPECT_TRUE(level.allowDrag && level.allowZoom && level.showZoomSlider);
  EXPECT_FALSE(level.isHardLevel);
  const BoardData& board = level.levelTemplate;
  // A size of 0 is accepted and leaves a grid without a single valid index, which is why the cell
  // below gets a warning at (0, 0).
  EXPECT_EQ(board.width, 0);
  EXPECT_EQ(board.height, 0);
  EXPECT_EQ(board.position, Vec3(0, 0, 0));
  EXPECT_EQ(board.scale, 1);
  EXPECT_EQ(board.tray.formsCount, 3);
  EXPECT_EQ(board.tray.width, 3);
  EXPECT_EQ(board.tray.height, 3);
  EXPECT_TRUE(board.tray.forms.empty());
  const CellData& cell = board.cells.at(0);
  // The default name is built from the cell's place in the array, counted from 0.
  EXPECT_EQ(cell.name, "Cell 0");
  // The file's numbers map to enum values: colour 5 is Purple and direction 2 is Left.
  EXPECT_EQ(cell.colorId, ColorId::Purple);
  EXPECT_EQ(cell.direction, MoveDirection::Left);
  EXPECT_EQ(cell.groupId, -1);
  EXPECT_EQ(cell.speed, 4);
  EXPECT_FALSE(cell.isTutorialCell);
  // On a 0 x 0 board every cell is outside the grid.
  EXPECT_EQ(loader.Warnings(), std::vector<std::string>{"Cell Cell 0 out of grid: (0, 0)"});
}

// ---- Files ----------------------------------------------------------

TEST(LevelLoaderTest, BoardPathsResolveAgainstTheListsFolderAndBoardsMayBeInline) {
  LevelLoader loader;
  // The working folder belongs to the whole process, so it is remembered here and put back before
  // the checks, for the sake of the tests that follow.
  const fs::path here = fs::current_path();
  fs::current_path(fs::temp_directory_path());  // the list's folder, not the working one, counts
  const LevelList list = loader.LoadLevelList(kData / "levels/list.json");
  fs::current_path(here);
  // The first level takes its board from a file and the second has it inline; both must end up in
  // levelTemplate in the same way.
  ASSERT_EQ(list.levels.size(), 2u);

  const LevelData& fromFile = list.levels[0];
  EXPECT_EQ(fromFile.bufferSlotsCount, 4);
  EXPECT_TRUE(fromFile.isHardLevel);
  const BoardData& small = fromFile.levelTemplate;
  EXPECT_EQ(small.width, 2);
  EXPECT_EQ(small.position, Vec3(0, 2.5f, 0));
  ASSERT_EQ(small.cells.size(), 2u);
  EXPECT_EQ(small.cells[0].index, Vec2i(0, 0));
  EXPECT_EQ(small.cells[1].index, Vec2i(1, 0));
  EXPECT_EQ(small.cells[1].name, "Right");
  EXPECT_EQ(small.cells[1].groupId, 7);
  ASSERT_EQ(small.tray.forms.size(), 1u);
  // at() throws where a row or slot is absent, which fails the test cleanly instead of reading
  // past the end.
  EXPECT_EQ(small.tray.forms[0].rows.at(0).slots.at(1).colorId, ColorId::Red);

  const BoardData& inlined = list.levels[1].levelTemplate;
  EXPECT_EQ(inlined.width, 1);
  ASSERT_EQ(inlined.cells.size(), 1u);
  EXPECT_EQ(inlined.cells[0].colorId, ColorId::Yellow);
  EXPECT_EQ(inlined.cells[0].direction, MoveDirection::Down);
  // The loader keeps its warnings across the boards of a list, so this covers both levels.
  EXPECT_TRUE(loader.Warnings().empty());
}

TEST(LevelLoaderTest, MissingFilesAreRefusedByName) {
  LevelLoader loader;
  const fs::path list = kData / "levels/missing-board.json";
  try {
    loader.LoadLevelList(list);
    FAIL() << "accepted";
  } catch (const LevelFileError& e) {
    // Three things are named: the list, the entry in it, and the board's path after it was
    // resolved against the list's folder.
    EXPECT_EQ(std::string(e.what()), list.string() + ": levels[0].board: cannot read " +
                                         (kData / "levels/boards/none.json").string() +
                                         ": no such file");
  }
  EXPECT_THROW(loader.LoadCellLibrary(kData / "no-such-colors.json"), LevelFileError);
  try {
    // A folder exists but is not a file, and gets a reason of its own. The board is loaded
    // directly here, so no list or entry stands in front of the message.
    loader.LoadBoard(kData / "levels");
    FAIL() << "accepted";
  } catch (const LevelFileError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read " + (kData / "levels").string() + ": not a regular file");
  }
  // A pipe is refused at once, not waited on for a writer that never comes.
  ScratchDir dir;
  const fs::path pipe = dir.path / "board.json";
  // Fatal: without the pipe, the load below would be refused as a missing file and say nothing
  // about pipes.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  try {
    loader.LoadBoard(pipe);
    FAIL() << "accepted";
  } catch (const LevelFileError& e) {
    EXPECT_EQ(std::string(e.what()), "cannot read " + pipe.string() + ": not a regular file");
  }
  // A loop of links is there but can never be read: said as such, not as missing.
  const fs::path loop = dir.path / "loop.json";
  // The link's target is its own name, taken relative to the folder it lies in, so following it
  // leads back to itself.
  fs::create_symlink(loop.filename(), loop);
  try {
    loader.LoadBoard(loop);
    FAIL() << "accepted";
  } catch (const LevelFileError& e) {
    // The last part is the system's own text for a loop of links.
    EXPECT_EQ(std::string(e.what()), "cannot read " + loop.string() + ": Too many levels of symbolic links");
  }
}

TEST(LevelLoaderTest, ErrorsInsideABoardFileNameThatFile) {
  ScratchDir dir;
  fs::create_directories(dir.path / "boards");
  // The stream is a temporary that is destroyed at the end of the statement. This closes the file,
  // so its contents are complete before the loader opens it.
  std::ofstream(dir.path / "levels.json") << R"({"levels": [{"board": "boards/bad.json"}]})";
  // The cell lacks its colour and its direction; the refusal names the colour.
  std::ofstream(dir.path / "boards/bad.json") << R"({"cells": [{"position": [0, 0]}]})";
  LevelLoader loader;
  try {
    loader.LoadLevelList(dir.path / "levels.json");
    FAIL() << "accepted";
  } catch (const LevelFileError& e) {
    // A fault inside the board names the board's file and the place within it. The list is left
    // out, unlike for a board that cannot be found.
    EXPECT_EQ(std::string(e.what()), (dir.path / "boards/bad.json").string() +
                                         ": cells[0].colorId: missing; this key is required");
  }
}

// Boards left for their levels' loads: a missing file is still refused with
// the list, a bad one only when its level is read, by the same messages.
TEST(LevelLoaderTest, BoardsReadOnLoadAreCheckedForPresenceWithTheListAndParsedLater) {
  LevelLoader loader;
  const fs::path missing = kData / "levels/missing-board.json";
  try {
    // OnLoad puts off the parsing but not the check that the file is there, so the message is the
    // same as when boards are read at once.
    loader.LoadLevelList(missing, LevelLoader::Boards::OnLoad);
    FAIL() << "accepted";
  } catch (const LevelFileError& e) {
    EXPECT_EQ(std::string(e.what()), missing.string() + ": levels[0].board: cannot read " +
                                         (kData / "levels/boards/none.json").string() +
                                         ": no such file");
  }

  ScratchDir dir;
  fs::create_directories(dir.path / "boards");
  std::ofstream(dir.path / "levels.json")
      << R"({"levels": [{"board": "boards/good.json"}, {"board": "boards/bad.json"}]})";
  std::ofstream(dir.path / "boards/good.json") << Cells(R"({"position": [5, 0], "colorId": 1, "direction": 0})");
  std::ofstream(dir.path / "boards/bad.json") << R"({"cells": [{"position": [0, 0]}]})";
  // Not const, because ReadPendingBoard fills in the levels of this list. The bad board is already
  // in it and must not be refused yet.
  LevelList list = loader.LoadLevelList(dir.path / "levels.json", LevelLoader::Boards::OnLoad);
  ASSERT_EQ(list.levels.size(), 2u);
  // Until it is read, the level holds an empty board and the warning about its cell has not been
  // given.
  EXPECT_TRUE(list.levels[0].levelTemplate.cells.empty());
  EXPECT_TRUE(loader.Warnings().empty());

  loader.ReadPendingBoard(list.levels[0]);
  EXPECT_EQ(list.levels[0].levelTemplate.cells.size(), 1u);
  // The position 5 on the 3 x 3 board gives index 6, found only now that the board is parsed.
  EXPECT_EQ(loader.Warnings(), std::vector<std::string>{"Cell Cell 0 out of grid: (6, 1)"});
  // An empty pendingBoard marks the level as read, which makes the second call below do nothing: a
  // second parse would add the same warning again.
  EXPECT_TRUE(list.levels[0].pendingBoard.empty());
  loader.ReadPendingBoard(list.levels[0]);  // read once
  EXPECT_EQ(loader.Warnings().size(), 1u);
  try {
    // Reading the first level succeeded although this one is bad: each board stands or falls on
    // its own.
    loader.ReadPendingBoard(list.levels[1]);
    FAIL() << "accepted";
  } catch (const LevelFileError& e) {
    EXPECT_EQ(std::string(e.what()), (dir.path / "boards/bad.json").string() +
                                         ": cells[0].colorId: missing; this key is required");
  }
}

// Compares field by field, so that a failure names the field that differs. Floats are compared
// exactly, because saving must not lose precision.
void ExpectSameBoard(const BoardData& a, const BoardData& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.scale, b.scale);
  // A fatal check leaves just this function, not the test that called it. It guards the indexing
  // below, as do the size checks for forms, rows and slots.
  ASSERT_EQ(a.cells.size(), b.cells.size());
  for (std::size_t i = 0; i < a.cells.size(); ++i) {
    const CellData& x = a.cells[i];
    const CellData& y = b.cells[i];
    EXPECT_EQ(x.name, y.name);
    EXPECT_EQ(x.position, y.position);
    EXPECT_EQ(x.index, y.index);
    EXPECT_EQ(x.colorId, y.colorId);
    EXPECT_EQ(x.direction, y.direction);
    EXPECT_EQ(x.groupId, y.groupId);
    EXPECT_EQ(x.speed, y.speed);
    EXPECT_EQ(x.isTutorialCell, y.isTutorialCell);
  }
  EXPECT_EQ(a.tray.formsCount, b.tray.formsCount);
  EXPECT_EQ(a.tray.width, b.tray.width);
  EXPECT_EQ(a.tray.height, b.tray.height);
  ASSERT_EQ(a.tray.forms.size(), b.tray.forms.size());
  for (std::size_t f = 0; f < a.tray.forms.size(); ++f) {
    // The row count may be 0: the board that is saved below has a form without rows and another
    // with an empty row, and the two must stay distinct.
    ASSERT_EQ(a.tray.forms[f].rows.size(), b.tray.forms[f].rows.size());
    for (std::size_t r = 0; r < a.tray.forms[f].rows.size(); ++r) {
      const auto& x = a.tray.forms[f].rows[r].slots;
      const auto& y = b.tray.forms[f].rows[r].slots;
      ASSERT_EQ(x.size(), y.size());
      for (std::size_t s = 0; s < x.size(); ++s) EXPECT_EQ(x[s].colorId, y[s].colorId);
    }
  }
}

// ---- The board writer -----------------------------------------------

TEST(LevelLoaderTest, SavedBoardLoadsBackTheSame) {
  LevelLoader loader;
  // Picked for values that are easily lost in writing: a quote and a letter past ASCII in a name,
  // -0.0, fractions without an exact binary form such as 0.1 and 3.3, a negative group id, and
  // empty forms and rows. The second cell leaves out what it can, so defaults are saved too.
  BoardData board = loader.ParseBoard(
      R"({"width": 4, "height": 2, "position": [0.1, -2.5, -0.0], "scale": 0.75,
          "cells": [{"name": "Quote \" and ü", "position": [-1.5, -0.5], "colorId": 12, "direction": 3,
                     "groupId": -7, "speed": 3.3, "isTutorialCell": true},
                    {"position": [9, 9], "colorId": 1, "direction": 0}],
          "tray": {"formsCount": 2, "width": 4, "height": -1,
                   "forms": [[[0, 1], [1000]], [], [[]]]}})",
      "b.json");
  ScratchDir dir;
  const fs::path file = dir.path / "board.json";
  // The file exists beforehand, so the save has to replace its contents.
  std::ofstream(file) << "old contents";
  BoardWriter::SaveBoard(file, board);
  // The writer must not leave a temporary file beside the board.
  EXPECT_FALSE(fs::exists(dir.path / "board.json.tmp"));

  // A fresh loader, so nothing is carried over from the first read.
  LevelLoader again;
  const BoardData loaded = again.LoadBoard(file);
  ExpectSameBoard(board, loaded);
  // The computed index of the out-of-grid cell is now cached in the file.
  EXPECT_EQ(loaded.cells[1].index, Vec2i(10, 10));  // 10.5 and 9.5 go to the even 10
  // The cell had no index in the original text. Once saved it has one, and later loads take it as
  // stored.
  EXPECT_NE(BoardWriter::Text(loaded).find("\"index\": [10, 10]"), std::string::npos);
  // Writing the loaded board gives the same text again, so repeated saving does not change a file.
  EXPECT_EQ(BoardWriter::Text(loaded), BoardWriter::Text(board));
}

TEST(LevelLoaderTest, SavingIntoAMissingFolderIsRefused) {
  // The writer does not create missing folders, and reports the failure with the same exception
  // type as the loader.
  EXPECT_THROW(BoardWriter::SaveBoard("/nonexistent/dir/board.json", BoardData{}), LevelFileError);
}

// ---- The shipped pack -----------------------------------------------

// Every shipped level must be playable to the end: each colour has exactly as
// many cells on the board as slots in the forms.
TEST(LevelLoaderTest, ShippedAssetsLoadAndEveryFormColourMatchesTheBoard) {
  LevelLoader loader;
  const LevelList list = loader.LoadLevelList(kAssets / "levels/levels.json");
  const CellLibrary library = loader.LoadCellLibrary(kAssets / "colors.json");
  // Loading both files without a warning means that no shipped cell stands outside its grid.
  EXPECT_TRUE(loader.Warnings().empty());
  EXPECT_GE(list.levels.size(), 5u);

  // Counts the entries for each colour id. Looking up an absent id in the map yields 0, so a
  // missing colour fails the check below just as a doubled one does.
  std::map<int, int> listed;
  for (const ColorEntry& entry : library.colors) ++listed[static_cast<int>(entry.colorId)];
  // Id 0, which is no play colour, needs an entry too. ColorId::Cell lies outside this run of ids
  // and is checked on its own below.
  for (int id = 0; id <= kLastPlayColor; ++id) EXPECT_EQ(listed[id], 1) << "colour " << id;
  EXPECT_EQ(listed[static_cast<int>(ColorId::Cell)], 1);
  EXPECT_EQ(library.Get(ColorId::Cell).sprite, "tile");

  for (std::size_t i = 0; i < list.levels.size(); ++i) {
    const BoardData& board = list.levels[i].levelTemplate;
    // Cells count up and slots count down. Two red cells and two red slots come to 0, a positive
    // rest means cells that no form takes, and a negative one means slots that cannot be filled.
    // Holes in a form have the colour None and are left out.
    std::map<int, int> balance;
    for (const CellData& cell : board.cells) ++balance[static_cast<int>(cell.colorId)];
    for (const SlotsForm& form : board.tray.forms)
      for (const SlotsRow& row : form.rows)
        for (const SlotData& slot : row.slots)
          if (slot.colorId != ColorId::None) --balance[static_cast<int>(slot.colorId)];
    // A colour that occurs only in the forms is in the map as well, with a negative count, so it
    // is caught here.
    for (const auto& [color, surplus] : balance)
      EXPECT_EQ(surplus, 0) << "level " << i + 1 << ", colour " << color;
    // A board with neither cells nor forms would pass the balance check, so forms are asked for
    // separately.
    EXPECT_FALSE(board.tray.forms.empty()) << "level " << i + 1;
  }
  // The tap tutorials of levels 1 and 6 need a cell to point at.
  for (std::size_t i : {0u, 5u}) {
    // The loop runs over indices counted from 0, so 0 and 5 are levels 1 and 6. One tutorial cell
    // is enough; more than one is accepted as well.
    bool found = false;
    for (const CellData& cell : list.levels.at(i).levelTemplate.cells) found |= cell.isTutorialCell;
    EXPECT_TRUE(found) << "level " << i + 1;
  }
}

}  // namespace
}  // namespace gf
