/*
 * Saves small boards to a temporary folder, starts a game on them and reloads its levels after
 * each save. The watch is asked first whether a file changed, then the game reloads, then the
 * driver runs two frames and dumps the board. The number of cells in that dump tells which board
 * is in play.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Driver.h"
#include "app/Game.h"
#include "app/LevelFileWatch.h"
#include "game/GameManager.h"

namespace gf {
namespace {

std::filesystem::path Folder() {
  return std::filesystem::temp_directory_path() /
         ("grainfall-reload-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name());
}

// The text goes to a file beside the target, and the rename puts it in place whole, so a reader
// never meets half a board. The stream is a temporary: it is flushed and closed before the rename
// runs.
void Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file.string() + ".new") << text;
  std::filesystem::rename(file.string() + ".new", file);
}

// One row centred on x = 0, with a tray form of as many ones: 2 cells stand at -0.5 and 0.5, 3
// cells at -1, 0 and 1.
std::string Board(int cells) {
  std::string list, form;
  for (int i = 0; i < cells; ++i) {
    list += (i ? ", " : "") + std::string("{ \"position\": [") + std::to_string(i - (cells - 1) / 2.0) +
            ", 0], \"colorId\": 1, \"direction\": 0 }";
    form += i ? ", 1" : "1";
  }
  return "{ \"width\": " + std::to_string(cells) + ", \"height\": 1, \"position\": [0, 1.5, 0], \"cells\": [" + list +
         "], \"tray\": { \"forms\": [ [[" + form + "]] ] } }";
}

int CellsInDump(Driver& driver) {
  std::ostringstream out;
  std::string error;
  EXPECT_TRUE(driver.Execute("dump", out, error)) << error;
  return static_cast<int>(nlohmann::json::parse(out.str())["cells"].size());
}

// A designer's saved board restarts the level from it; a file that does not
// read leaves the level in play as it was; the watch sees each save.
TEST(LevelReloadTest, ASavedBoardRestartsTheLevelAndABrokenOneChangesNothing) {
  const std::filesystem::path folder = Folder();
  std::filesystem::create_directories(folder);
  Write(folder / "a.json", Board(2));
  Write(folder / "b.json", Board(2));
  Write(folder / "list.json", R"({"levels": [{"board": "a.json"}, {"board": "b.json"}]})");
  LevelFileWatch watch((folder / "list.json").string());
  EXPECT_FALSE(watch.Changed());

  GameOptions options;
  options.levelsPath = (folder / "list.json").string();
  // The second level, so a reload that fell back to the first would show.
  options.startLevel = 1;
  std::string error;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  Driver driver(*game, {});
  driver.RunFrames(2);
  EXPECT_EQ(CellsInDump(driver), 2);

  Write(folder / "b.json", Board(3));
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(watch.Changed()) << "one save, one change";
  ASSERT_TRUE(game->ReloadLevels(error)) << error;
  driver.RunFrames(2);
  EXPECT_EQ(game->Manager().LevelIndex(), 1);
  EXPECT_EQ(CellsInDump(driver), 3);

  // Cut off in mid-object, so it cannot parse; the error must name the file.
  Write(folder / "b.json", "{ \"width\": ");
  EXPECT_TRUE(watch.Changed());
  EXPECT_FALSE(game->ReloadLevels(error));
  EXPECT_NE(error.find("b.json"), std::string::npos) << error;
  driver.RunFrames(2);
  EXPECT_EQ(CellsInDump(driver), 3);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace gf
