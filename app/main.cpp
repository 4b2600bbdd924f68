// grainfall: the game. With --headless a script drives it (see the driver).
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Driver.h"
#include "app/Game.h"
#include "app/ReplayFile.h"
#include "history/PlayHistory.h"
#include "platform/render/RenderBackend.h"
#include "platform/storage/StandardOutput.h"
#if GRAINFALL_HAVE_SDL
#include "app/sdl/WindowModule.h"
#endif

namespace {

// The replay played through to its end in an instant, then one dump.
int PlayReplay(gf::Game& game, gf::Driver& driver, const gf::PlayRecord& replay, const std::string& path) {
  gf::PlayHistory& history = *game.History();
  // One frame runs before the replay is handed over, as in the window game. Its output goes to a
  // stream nobody reads, so standard output carries just the final dump, while errors still reach
  // standard error.
  std::istringstream first("frames 1\n");
  std::ostringstream ignored;
  driver.Run(first, ignored, std::cerr);
  std::string error;
  // Play can refuse the replay at once, or RunPending can fail partway through; both leave their
  // reason in error, so the one check below covers them.
  if (history.Play(replay, /*instant=*/true, error)) {
    history.RunPending(game.GetEngine());
    error = history.LastError();
  }
  if (!error.empty()) {
    std::cerr << "grainfall: " << path << ": " << error << '\n';
    return 2;
  }
  std::istringstream dump("dump\n");
  return driver.Run(dump, std::cout, std::cerr);
}

// Takes its own copy of the command line because a replay overwrites the screen, safe area, time
// step and level in it. That has to happen before the options, driver settings and renderer are
// filled from it.
int RunHeadless(gf::CommandLine cl) {
  // A replay plays on the screen it was made on, which places the tray and
  // the camera: anywhere else it would not play the same.
  std::optional<gf::PlayRecord> replay;
  if (!cl.replay.empty()) {
    std::string why;
    replay = gf::ReadReplayFile(cl.replay, why);
    if (!replay) {
      std::cerr << "grainfall: " << why << '\n';
      return 2;
    }
    cl.screen = {static_cast<int>(replay->screen.x), static_cast<int>(replay->screen.y)};
    cl.safeArea = {replay->safeArea[0], replay->safeArea[1], replay->safeArea[2], replay->safeArea[3]};
    cl.dt = replay->dt;
    // Replays count levels from 0 and the command line from 1: a replay of level 4 sets cl.level
    // to 5, and startLevel below turns it back into 4. A negative level keeps the command line's
    // choice.
    if (replay->level >= 0) cl.level = replay->level + 1;
  }
  gf::GameOptions options;
  options.levelsPath = cl.levels;
  options.colorsPath = cl.colors;
  options.screen = cl.screen;
  options.safeArea = cl.safeArea;
  options.seed = cl.seed;
  options.startLevel = cl.level - 1;
  options.language = cl.lang;
  options.systemLocale = gf::LocaleOfEnvironment();
  options.watchingReplay = replay.has_value();
  if (!cl.store.empty()) {
    if (const auto problem = gf::FileKeyValueStore::CheckPath(cl.store)) {
      std::cerr << "grainfall: cannot use the save file " << *problem << '\n';
      return 2;
    }
    options.store = std::make_unique<gf::FileKeyValueStore>(cl.store);
  }

  // Declared out here because script may point to it until the driver has finished reading.
  std::ifstream file;
  std::istream* script = &std::cin;
  if (cl.script != "-") {
    std::error_code ec;
    // Opening a directory as a stream can succeed on Linux and fail only when read, so it is ruled
    // out first. With ec a missing path gives false instead of throwing, and the open below
    // reports it.
    if (std::filesystem::is_directory(cl.script, ec)) {
      std::cerr << "grainfall: cannot read the script " << cl.script << ": it is a directory\n";
      return 2;
    }
    file.open(cl.script);
    if (!file) {
      std::cerr << "grainfall: cannot read the script " << cl.script << ": " << std::strerror(errno) << '\n';
      return 2;
    }
    script = &file;
  }

  std::string error;
  std::unique_ptr<gf::Game> game = gf::Game::Create(std::move(options), error);
  if (!game) {
    std::cerr << "grainfall: " << error << '\n';
    return 2;
  }
  game->GetEngine().input.SetHasMouse(cl.mouse);
  game->GetEngine().prefersReducedMotion = cl.reducedMotion;
  gf::DriverSettings settings{cl.dt};
  // --render: the real renderer, offscreen, for `screenshot`.
  std::unique_ptr<gf::RenderBackend> renderer;
  if (cl.render) {
#if GRAINFALL_HAVE_SDL
    // A module that does not open leaves renderer null with the reason in error, just as a failed
    // renderer does, so both end at the check below.
    if (const gf::WindowModule* window = gf::WindowModule::Open(error))
      renderer = window->openOffscreenRenderer(cl.screen, cl.font, error);
#else
    error = "this build has no renderer (SDL2 was not found)";
#endif
    if (!renderer) {
      std::cerr << "grainfall: --render: " << error << '\n';
      return 2;
    }
    // The settings only borrow the renderer. It is declared before the driver and so is destroyed
    // after it.
    settings.renderer = renderer.get();
  }
  gf::Driver driver(*game, settings);
  if (replay) return PlayReplay(*game, driver, *replay, cl.replay);
  return driver.Run(*script, std::cout, std::cerr);
}

}  // namespace

// Turns the command line into one run and its exit code. Help comes before version, and both
// before any game is created or module opened.
static int Start(int argc, char** argv) {
  std::string error;
  auto cl = gf::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!cl) {
    std::cerr << "grainfall: " << error << '\n';
    return 2;
  }
  // The desktop has no one setting for less motion: the player asks here.
  if (const char* asked = std::getenv("GRAINFALL_REDUCED_MOTION"); asked && std::string(asked) == "1")
    cl->reducedMotion = true;
  if (cl->help) {
    std::cout << gf::UsageText();
    return 0;
  }
  if (cl->version) {
    std::cout << "grainfall " << GRAINFALL_VERSION << '\n';
    return 0;
  }
  if (cl->headless) return RunHeadless(*cl);
#if GRAINFALL_HAVE_SDL
  // Headless runs have already returned, so without --render they never load the window module.
  const gf::WindowModule* window = gf::WindowModule::Open(error);
  if (!window) {
    std::cerr << "grainfall: " << error << '\n';
    return 2;
  }
  return window->runWindowGame(*cl);
#else
  std::cerr << "grainfall: this build has no window (SDL2 was not found); run it with --headless\n";
  return 2;
#endif
}

// Start returns its code on every path instead of exiting, so its locals are destroyed before
// Finish settles the final exit code.
int main(int argc, char** argv) { return gf::StandardOutput::Finish("grainfall", Start(argc, argv)); }
