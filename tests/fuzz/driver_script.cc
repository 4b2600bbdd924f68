// Feeds arbitrary bytes to the headless driver as a script, on a fresh game of
// the small test level list each time, so every finding replays on its own.
// Every line must be carried out or refused with a line error, never crash.
// Waits beyond a budget of frames are left out: a long run is the script's
// right, not a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <istream>
#include <memory>
#include <sstream>
#include <string>

#include "app/Driver.h"
#include "app/Game.h"

namespace {

// Frames a line asks for outright (`frames N`, `wait S` at 60 a second).
double FramesAskedFor(const std::string& line) {
  std::istringstream in(line);
  std::string command, count;
  in >> command >> count;
  if (command != "frames" && command != "wait") return 0;
  const double value = std::strtod(count.c_str(), nullptr);
  return command == "frames" ? value : value * 60;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
  std::string script;
  double budget = 1200;
  for (std::string line; std::getline(input, line);) {
    const double frames = FramesAskedFor(line);
    if (!(frames <= budget)) continue;
    budget -= frames;
    script += line + '\n';
  }

  gf::GameOptions options;
  options.levelsPath = GRAINFALL_FUZZ_LEVELS;
  std::string error;
  std::unique_ptr<gf::Game> game = gf::Game::Create(std::move(options), error);
  if (!game) __builtin_trap();
  gf::Driver driver(*game, gf::DriverSettings{});
  std::istringstream in(script);
  std::ostringstream out, err;
  driver.Run(in, out, err);
  return 0;
}
