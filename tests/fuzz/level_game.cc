// Feeds arbitrary bytes to the game as its level list, or as a board that a
// one-level list holds inline, and builds every level it reads in the real
// game: loads it, runs its first frames, taps the first cell of the board and
// dumps. A list or board must be refused with one message, or play within
// its frames; a refusal must come from the reader, never the game; each dump
// must be JSON. Boards are inline only, so no input makes the game read a
// file of its own choosing.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Game.h"
#include "board/Cell.h"
#include "board/LevelController.h"
#include "level/LevelLoader.h"

namespace {

// Levels of one input played in the game; the rest are read alone.
constexpr int kLevelsPlayed = 4;

// The input as a level list with inline boards, if it is one or a board.
std::optional<std::string> AsInlineList(std::string_view text) {
  const std::string wrapped = R"({"levels": [{"board": )" + std::string(text) + "}]}";
  for (const std::string& list : {std::string(text), wrapped}) {
    try {
      gf::LevelLoader(gf::LevelLoader::Check::Play).ParseLevelList(list, "fuzz.json", std::nullopt);
      return list;
    } catch (const gf::LevelFileError&) {
    }
  }
  return std::nullopt;
}

// The list's file lives only while the game reads it.
std::filesystem::path ListFile() {
  return std::filesystem::temp_directory_path() /
         ("grainfall-fuzz-levels-" + std::to_string(::getpid()) + ".json");
}

void ExpectJsonLines(const std::string& out) {
  std::istringstream lines(out);
  for (std::string line; std::getline(lines, line);)
    if (!nlohmann::json::accept(line)) __builtin_trap();
}

std::string TapFirstCell() {
  const gf::LevelController* board = gf::LevelController::instance;
  if (!board || board->ActiveCells().empty()) return "";
  const gf::Vec2i index = board->ActiveCells().front()->Index;
  return "tap-cell " + std::to_string(index.x) + " " + std::to_string(index.y) + "\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<std::string> list =
      AsInlineList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!list) return 0;
  const std::filesystem::path file = ListFile();
  std::ofstream(file, std::ios::binary | std::ios::trunc) << *list;

  gf::GameOptions options;
  options.levelsPath = file.string();
  std::string error;
  std::unique_ptr<gf::Game> game = gf::Game::Create(std::move(options), error);
  std::filesystem::remove(file);
  // What the reader took, the game must take too.
  if (!game) __builtin_trap();
  gf::Driver driver(*game, gf::DriverSettings{});
  const int levels = static_cast<int>(game->Levels().levels.size());
  for (int level = 0; level < levels && level < kLevelsPlayed; ++level) {
    std::ostringstream out, err;
    std::string line;
    driver.Execute("load " + std::to_string(level), out, line);
    driver.Execute("wait 2.5", out, line);
    driver.Execute("dump", out, line);
    if (const std::string tap = TapFirstCell(); !tap.empty()) {
      std::istringstream script(tap + "wait 1\ndump\n");
      driver.Run(script, out, err);
    }
    ExpectJsonLines(out.str());
  }
  return 0;
}
