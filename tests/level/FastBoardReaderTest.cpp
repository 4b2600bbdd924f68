// The quick board reader must read every file it takes exactly as the strict
// reader does, and leave everything else to it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "level/BoardWriter.h"
#include "level/FastBoardReader.h"
#include "level/LevelLoader.h"

namespace gf {
namespace {

namespace fs = std::filesystem;

// What a reader made of a board: the board as the writer saves it (every
// field, floats exactly), its warnings, or the refusal.
struct Outcome {
  // Comparing this text compares the whole board at once, and a mismatch prints readably.
  std::string board;
  std::vector<std::string> warnings;
  // When true, the board and warnings are empty.
  bool refused = false;
};

// The strict reader alone: a board inline in a list never takes the quick way.
Outcome Strict(const std::string& text) {
  LevelLoader loader;
  try {
    // No folder is given, so the list can hold inline boards and no paths.
    const LevelList list =
        loader.ParseLevelList(R"({"levels": [{"board": )" + text + "}]}", "f.json", std::nullopt);
    return {BoardWriter::Text(list.levels.at(0).levelTemplate), loader.Warnings()};
  } catch (const LevelFileError&) {
    // The refusal's text is dropped because the two ways word it differently: a board in a list is
    // named with levels[0].board in front.
    return {{}, {}, true};
  }
}

// The loader's normal entry for a board's text, which may take the quick way or fall back to the
// strict one. The tests hold its result against Strict.
Outcome Parsed(const std::string& text) {
  LevelLoader loader;
  try {
    return {BoardWriter::Text(loader.ParseBoard(text, "f.json")), loader.Warnings()};
  } catch (const LevelFileError&) {
    return {{}, {}, true};
  }
}

struct Case {
  const char* what;
  std::string text;
  bool taken;  // read the quick way
};

// Gives a cell its required keys alone. `more` goes in before the closing brace, so it must bring
// its own leading comma or be empty.
std::string Cell(const std::string& more) {
  return R"({"position": [0, 0], "colorId": 1, "direction": 0)" + more + "}";
}

TEST(FastBoardReaderTest, TakesThePlainFormAsTheStrictReaderReadsItAndLeavesTheRest) {
  // A false row means that the quick reader declines, not that the board is bad: an escaped name
  // is a good board that the strict reader accepts. Rows that the strict reader refuses must also
  // be declined, so that the refusal and its message come from there.
  const Case cases[] = {
      {"every field", R"({"width": 4, "height": 2, "position": [0.1, -2.5, -0.0], "scale": 0.75,
          "cells": [{"name": "A b", "position": [-1.5, -0.5], "index": [0, 0], "colorId": 12,
                     "direction": 3, "groupId": -7, "speed": 3.3, "isTutorialCell": true},
                    {"position": [9, 9, 1e-3], "colorId": 1, "direction": 0, "speed": 2E+1}],
          "tray": {"formsCount": 2, "width": 4, "height": -1, "forms": [[[0, 1], [1000]], [], [[]]]}})",
       true},
      // The computed index needs the size, even when the size comes last.
      {"size after the cells", R"({"cells": [)" + Cell("") + "," + Cell(R"(, "name": "Far")") +
                                   R"(], "height": 1, "width": 2})",
       true},
      {"no keys", "{}", true},
      {"negative zeros", R"({"width": -0, "position": [-0, -0.0e0]})", true},
      // Short decimals are worked out from their digits, long ones by strtod.
      {"decimals", R"({"position": [0.1, 2.675, 1e5], "scale": 0.123456789012345})", true},
      {"long decimals", R"({"position": [1e-23, 0.30000000000000004, 123456789012345e-30]})", true},
      {"as the writer saves it", BoardWriter::Text(BoardData{3, 2, {1, 2, 0}, 2, {}, {}}), true},
      {"escaped name", "{\"cells\": [" + Cell(R"(, "name": "Q\"u\u00fc")") + "]}", false},
      {"byte past ASCII", "{\"cells\": [" + Cell(", \"name\": \"\xc3\xbc\"") + "]}", false},
      {"number near the float limit", R"({"position": [3.4028235e38, 0]})", false},
      {"integer of 19 digits", R"({"width": 1000000000000000000})", false},
      {"integer as a float", R"({"width": 3.0})", false},
      {"speed that rounds to 0", "{\"cells\": [" + Cell(R"(, "speed": 1e-50)") + "]}", false},
      {"repeated key", R"({"width": 1, "width": 1})", false},
      {"unknown key", R"({"width": 1, "depth": 1})", false},
      {"required key missing", R"({"cells": [{"position": [0, 0], "colorId": 1}]})", false},
      {"undeclared slot colour", R"({"tray": {"forms": [[[13]]]}})", false},
      {"too many cells", R"({"width": 2000, "height": 2000})", false},
      {"position past the bound", R"({"position": [1000001, 0]})", false},
      {"speed past the bound", "{\"cells\": [" + Cell(R"(, "speed": 1001)") + "]}", false},
      {"forms shown past the bound", R"({"tray": {"formsCount": 17}})", false},
      {"row past the bound", R"({"tray": {"forms": [[[1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]]]}})", false},
      {"index out of range", "{\"cells\": [" + Cell(R"(, "index": [2000001, 0])") + "]}", false},
      {"trailing comma", R"({"width": 1,})", false},
      {"text after the board", R"({"width": 1} 2)", false},
      {"leading zero", R"({"width": 01})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with an entry of its own to show that the reader adds to the list and does not
    // replace it.
    std::vector<std::string> warnings{"earlier"};
    // An empty optional means that the reader left the text to the strict one.
    const std::optional<BoardData> quick = FastBoardReader::Read(c.text, warnings);
    const Outcome strict = Strict(c.text);
    EXPECT_EQ(quick.has_value(), c.taken);
    if (quick) {
      EXPECT_EQ(BoardWriter::Text(*quick), strict.board);
      // Takes the entry put in above off again, leaving what this read added.
      warnings.erase(warnings.begin());
      EXPECT_EQ(warnings, strict.warnings);
    } else {
      // A reader that gives up halfway must not leave warnings behind, or the strict reader would
      // add them a second time.
      EXPECT_EQ(warnings, std::vector<std::string>{"earlier"});
    }
    // Whichever way it went, the loader's answer is the strict reader's.
    const Outcome parsed = Parsed(c.text);
    // Compared even when both refuse; the other two fields are then empty on both sides.
    EXPECT_EQ(parsed.refused, strict.refused);
    EXPECT_EQ(parsed.board, strict.board);
    EXPECT_EQ(parsed.warnings, strict.warnings);
  }
}

// The shipped boards are meant to go the quick way, so a board that uses a form the quick reader
// declines fails here even though the game could still load it.
TEST(FastBoardReaderTest, TakesEveryShippedBoardAsTheStrictReaderReadsIt) {
  int boards = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(GRAINFALL_ASSETS_DIR) / "levels/boards")) {
    SCOPED_TRACE(entry.path().string());
    // Binary mode hands over the bytes as they are stored, without line-end translation.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> warnings;
    const std::optional<BoardData> quick = FastBoardReader::Read(text.str(), warnings);
    // Fatal, because the lines below dereference the result.
    ASSERT_TRUE(quick.has_value());
    const Outcome strict = Strict(text.str());
    EXPECT_EQ(BoardWriter::Text(*quick), strict.board);
    EXPECT_EQ(warnings, strict.warnings);
    ++boards;
  }
  // Without this, an empty folder would pass with nothing checked.
  EXPECT_GT(boards, 0);
}

}  // namespace
}  // namespace gf
