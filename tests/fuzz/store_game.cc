// Feeds arbitrary bytes to the game as its save file: the store reads it (or
// moves it aside as damaged), the game starts on what it read, plays its
// first frames and dumps. The dump, store and all, must be JSON, and the
// store must read back what the game wrote.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Game.h"
#include "platform/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// A folder of the run's own, for the save file and whatever the store sets
// aside beside it; gone again after each input.
fs::path Folder() {
  return fs::temp_directory_path() / ("grainfall-fuzz-store-" + std::to_string(::getpid()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  fs::create_directories(Folder());
  const fs::path file = Folder() / "save.txt";
  std::ofstream(file, std::ios::binary) << std::string(reinterpret_cast<const char*>(data), size);

  gf::GameOptions options;
  options.levelsPath = GRAINFALL_FUZZ_LEVELS;
  options.store = std::make_unique<gf::FileKeyValueStore>(file.string());
  std::string error;
  std::unique_ptr<gf::Game> game = gf::Game::Create(std::move(options), error);
  if (!game) __builtin_trap();
  std::ostringstream out;
  {
    gf::Driver driver(*game, gf::DriverSettings{});
    std::istringstream script("frames 2\ndump\n");
    std::ostringstream err;
    driver.Run(script, out, err);
  }
  const nlohmann::json dump = nlohmann::json::parse(out.str(), nullptr, /*allow_exceptions=*/false);
  if (!dump.is_object() || !dump["store"].is_object()) __builtin_trap();
  // What the game wrote reads back as the values it holds.
  if (fs::exists(file)) {
    const gf::FileKeyValueStore again(file.string());
    if (again.All() != game->GetEngine().Store().All()) __builtin_trap();
  }
  game.reset();
  fs::remove_all(Folder(), ec);
  return 0;
}
