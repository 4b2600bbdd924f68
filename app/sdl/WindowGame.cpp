#include "app/sdl/WindowGame.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/Game.h"
#include "app/ReplayFile.h"
#include "history/PlayHistory.h"
#include "app/LevelFileWatch.h"
#include "game/GameManager.h"
#include "app/SaveFilePlace.h"
#include "app/SpriteArt.h"
#include "app/sdl/WindowModule.h"
#include "platform/backends/sdl/SdlApp.h"
#include "platform/backends/sdl/SdlOffscreen.h"
#include "platform/backends/sdl/SdlRenderer.h"

namespace gf {
namespace {

// How often, in real seconds, the level files are looked at for edits.
constexpr float kLevelFileLook = 0.25f;

std::string FontPath(const CommandLine& cl) {
  return cl.font.empty() ? std::string(GRAINFALL_DEFAULT_FONT) : cl.font;
}

// The save file lives in the user's data folder for the game.
std::string DefaultStorePath(std::string& error) {
  const std::string folder = SdlApp::UserDataFolder("grainfall", error);
  if (folder.empty()) return {};
  const SaveFilePlace place = PlaceSaveFile(folder);
  if (!place.note.empty()) std::cerr << "grainfall: " << place.note << '\n';
  return place.path;
}

// Sprites a little finer than the screen shows them, for zooming in, and
// for the largest the window may grow: as tall as the display.
float AtlasPixelsPerUnit(const SdlApp& app) {
  const Vec2 window = app.DrawableSize(), display = app.DisplaySize();
  const float ppu = std::max(Layout::For(window).PixelsPerUnit(), Layout::For(display).PixelsPerUnit());
  return std::clamp(ppu * 1.5f, 64.0f, 192.0f);
}

}  // namespace

int RunWindowGame(const CommandLine& cl) {
  const auto started = std::chrono::steady_clock::now();
  SdlAppSettings settings;
  settings.window = cl.window;
  settings.fullscreen = cl.fullscreen;
  settings.fontPath = FontPath(cl);

  SdlApp app(settings);
  app.SetBackdrop("background");
  std::string error;
  if (!app.Open(error)) {
    std::cerr << "grainfall: " << error << '\n';
    return 2;
  }

  GameOptions options;
  options.levelsPath = cl.levels;
  options.colorsPath = cl.colors;
  options.seed = cl.seed;
  options.startLevel = cl.level - 1;
  options.language = cl.lang;
  options.systemLocale = LocaleOfEnvironment();
  const Vec2 drawable = app.DrawableSize();
  options.screen = {static_cast<int>(drawable.x), static_cast<int>(drawable.y)};
  options.safeArea = cl.safeArea;
  options.realFrames = true;
  std::string storePath = cl.store.empty() ? DefaultStorePath(error) : cl.store;
  if (storePath.empty()) {
    std::cerr << "grainfall: " << error << "; progress will not be kept\n";
  } else if (const auto problem = FileKeyValueStore::CheckPath(storePath)) {
    std::cerr << "grainfall: cannot use the save file " << *problem << '\n';
    return 2;
  } else {
    options.store = std::make_unique<FileKeyValueStore>(storePath);
  }
  // A replay is shown as it was played, from the first frame on; the
  // player's store is left as it was.
  std::optional<PlayRecord> replay;
  if (!cl.replay.empty()) {
    replay = ReadReplayFile(cl.replay, error);
    if (!replay) {
      std::cerr << "grainfall: " << error << '\n';
      return 2;
    }
    options.watchingReplay = true;
  }
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  if (!game) {
    std::cerr << "grainfall: " << error << '\n';
    return 2;
  }
  if (!app.LoadArt(BuildSpriteAtlas(AtlasPixelsPerUnit(app), SdlRenderer::kGlyphRows), error)) {
    std::cerr << "grainfall: " << error << '\n';
    return 2;
  }
  Engine& engine = game->GetEngine();
  engine.prefersReducedMotion = cl.reducedMotion;
  engine.copyText = [&app](const std::string& text) { app.CopyText(text); };

  SdlAppHooks hooks;
  hooks.resize = [&](Vec2 screen) { game->SetScreen(screen, cl.safeArea); };
  // A designer's edits show as they are saved: the level starts afresh
  // from the files; a file that does not read leaves the level as it was.
  std::optional<LevelFileWatch> watch;
  if (cl.reloadLevels) watch.emplace(game->LevelsPath());
  float sinceLook = 0;
  hooks.frame = [&](float dt, std::vector<Touch> touches) {
    if (watch && (sinceLook += dt) >= kLevelFileLook) {
      sinceLook = 0;
      if (watch->Changed()) {
        if (game->ReloadLevels(error))
          std::cerr << "grainfall: reloaded level " << game->Manager().LevelIndex() + 1 << " from "
                    << game->LevelsPath() << '\n';
        else
          std::cerr << "grainfall: kept the level as it was: " << error << '\n';
      }
    }
    game->Frame(dt, std::move(touches));
    if (replay) {
      if (PlayHistory* history = game->History(); history && !history->Play(*replay, /*instant=*/false, error))
        std::cerr << "grainfall: " << cl.replay << ": " << error << '\n';
      replay.reset();
    }
  };
  // The sound device is opened once the first frame is up: finding none can
  // take a while, and the mixer's voices simply start sounding then.
  // GRAINFALL_STARTUP_TIME=1 reports how long the first frame took to show.
  const bool reportStartup = std::getenv("GRAINFALL_STARTUP_TIME") != nullptr;
  hooks.firstFrame = [&app, &engine, started, reportStartup] {
    if (reportStartup) {
      const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started);
      std::cerr << "grainfall: first frame shown after " << ms.count() << " ms\n";
    }
    app.AttachDevices(engine);
  };
  app.Run(engine, hooks);
  return 0;
}

std::unique_ptr<RenderBackend> OpenOffscreenRenderer(Vec2i screen, const std::string& fontPath,
                                                     std::string& error) {
  // Sprites a little finer than the screen shows them, as in the window.
  const Layout layout = Layout::For({static_cast<float>(screen.x), static_cast<float>(screen.y)});
  const float pixelsPerUnit = std::clamp(layout.PixelsPerUnit() * 1.3f, 32.0f, 192.0f);
  auto renderer = SdlOffscreen::Open(screen, BuildSpriteAtlas(pixelsPerUnit, SdlRenderer::kGlyphRows),
                                     fontPath.empty() ? std::string(GRAINFALL_DEFAULT_FONT) : fontPath,
                                     error);
  if (renderer) renderer->Renderer().SetBackdrop("background");
  return renderer;
}

}  // namespace gf

const gf::WindowModule* grainfall_window_module() {
  static const gf::WindowModule module{&gf::RunWindowGame, &gf::OpenOffscreenRenderer};
  return &module;
}
