#include "app/sdl/WindowGame.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>

#include "app/Game.h"
#include "app/SpriteArt.h"
#include "platform/UiButton.h"
#include "platform/UiSlider.h"
#include "platform/sdl/SdlApp.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/sdl/SdlRenderer.h"

namespace gf {
namespace {

std::string FontPath(const CommandLine& cl) {
  return cl.font.empty() ? std::string(GRAINFALL_DEFAULT_FONT) : cl.font;
}

// The save file lives in the user's data folder for the game.
std::string DefaultStorePath(std::string& error) {
  const std::string folder = SdlApp::UserDataFolder("grainfall", error);
  return folder.empty() ? std::string() : folder + "store.txt";
}

// Escape does what the pause button (or, while paused, the resume button)
// does, when it can be pressed.
void PressPauseOrResume(Engine& engine) {
  for (const char* name : {"pause", "resume"})
    if (UiButton* button = engine.ui.FindPressableButton(name); button && button->GetAction()) {
      button->GetAction()();
      return;
    }
}

// A notch of the wheel moves the zoom slider a tenth of its range, as a
// finger on the slider would, so the slider's rules apply.
void WheelZoom(Game& game, float notches) {
  UiSlider* slider = game.ZoomSlider();
  if (!slider || !slider->IsActiveAndEnabled() || !slider->Interactable()) return;
  slider->SetValue(slider->Value() + notches * (slider->MaxValue() - slider->MinValue()) * 0.1f);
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
  std::string storePath = cl.store.empty() ? DefaultStorePath(error) : cl.store;
  if (storePath.empty()) {
    std::cerr << "grainfall: " << error << "; progress will not be kept\n";
  } else if (const auto problem = FileKeyValueStore::CheckPath(storePath)) {
    std::cerr << "grainfall: cannot use the save file " << *problem << '\n';
    return 2;
  } else {
    options.store = std::make_unique<FileKeyValueStore>(storePath);
  }
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  if (!game) {
    std::cerr << "grainfall: " << error << '\n';
    return 2;
  }
  if (!app.LoadArt(BuildSpriteAtlas(app.SuggestedPixelsPerUnit(), SdlRenderer::kGlyphRows), error)) {
    std::cerr << "grainfall: " << error << '\n';
    return 2;
  }
  Engine& engine = game->GetEngine();

  SdlAppHooks hooks;
  hooks.frame = [&](float dt, std::vector<Touch> touches) { game->Frame(dt, std::move(touches)); };
  hooks.wheel = [&](float notches) { WheelZoom(*game, notches); };
  hooks.pause = [&] { PressPauseOrResume(engine); };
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
  const float pixelsPerUnit = std::clamp(100.0f * screen.y / 1920 * 1.3f, 32.0f, 192.0f);
  auto renderer = SdlOffscreen::Open(screen, BuildSpriteAtlas(pixelsPerUnit, SdlRenderer::kGlyphRows),
                                     fontPath.empty() ? std::string(GRAINFALL_DEFAULT_FONT) : fontPath,
                                     error);
  if (renderer) renderer->Renderer().SetBackdrop("background");
  return renderer;
}

}  // namespace gf
