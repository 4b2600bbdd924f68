// grainfall-random-play: a seeded random player for soak runs on the real
// game. It plays the shipped levels (or --levels FILE) for --frames frames
// and exits 0 when nothing went wrong; a line that could not be carried out
// exits 1, naming it. --script FILE keeps every line played, for replaying
// with `grainfall --headless --seed N --script FILE`.
#include <charconv>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/Game.h"
#include "tools/RandomPlayer.h"

namespace {

bool ToNumber(const std::string& text, long long& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  long long seed = 1, frames = 10000;
  std::string levels, scriptPath;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--seed" && hasValue && ToNumber(args[i + 1], seed)) ++i;
    else if (args[i] == "--frames" && hasValue && ToNumber(args[i + 1], frames)) ++i;
    else if (args[i] == "--levels" && hasValue) levels = args[++i];
    else if (args[i] == "--script" && hasValue) scriptPath = args[++i];
    else {
      std::cerr << "usage: grainfall-random-play [--seed N] [--frames N] [--levels FILE] "
                   "[--script FILE]\n";
      return 2;
    }
  }
  gf::GameOptions options;
  options.levelsPath = levels;
  options.seed = static_cast<uint64_t>(seed);
  std::string error;
  std::unique_ptr<gf::Game> game = gf::Game::Create(std::move(options), error);
  if (!game) {
    std::cerr << "grainfall-random-play: " << error << '\n';
    return 2;
  }
  std::ofstream file;
  std::ostringstream discarded;
  std::ostream* script = &discarded;
  if (!scriptPath.empty()) {
    file.open(scriptPath);
    if (!file) {
      std::cerr << "grainfall-random-play: cannot write " << scriptPath << '\n';
      return 2;
    }
    script = &file;
  }
  gf::Driver driver(*game, gf::DriverSettings{});
  gf::RandomPlayer player(*game, driver, static_cast<uint64_t>(seed));
  // The lines go out in slices, so that the kept script stays short.
  for (long long done = 0; done < frames; done += 1000) {
    if (!player.Play(1000, *script, error)) {
      std::cerr << "grainfall-random-play: seed " << seed << ": " << error << '\n';
      return 1;
    }
    discarded.str({});
  }
  std::cout << "seed " << seed << ": " << game->GetEngine().clock.frameCount
            << " frames, nothing found\n";
  return 0;
}
