// The desktop window, the SDL backend: an SDL2 window and renderer whose drawable pixels are
// the game's screen, whatever size the window (or the full screen) has, the
// frame loop paced by vsync with the frame time capped, touches and the
// mouse turned into the game's touches, keys and the wheel handed to the
// engine's input, and the sound and vibration devices fitted to the engine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/engine/Backend.h"
#include "platform/input/Input.h"
#include "platform/core/Math.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/input/TouchTracker.h"

namespace gf {

class Engine;
class SdlHaptics;
class SdlRenderer;

struct SdlAppSettings {
  std::string title = "Grainfall";
  Vec2i window{540, 960};   // points
  bool fullscreen = false;
  std::string fontPath;
  // No frame advances the game by more than this, however long it took, so
  // that a stall never carries a moving group through an obstacle.
  float maxFrameTime = 1.0f / 30.0f;
};

struct SdlAppHooks {
  // The screen's size in pixels: before the first frame, and again before
  // any frame after the window's drawable size changed.
  std::function<void(Vec2 screen)> resize;
  // Runs one frame of the game.
  FrameFunction frame;
  // After the first frame has been shown.
  std::function<void()> firstFrame;
};

class SdlApp final : public Backend {
 public:
  explicit SdlApp(SdlAppSettings settings = {});
  ~SdlApp() override;
  SdlApp(const SdlApp&) = delete;
  SdlApp& operator=(const SdlApp&) = delete;

  // The backend's hooks. Open: the window and its renderer; false with
  // `error` when none can be. Poll: the window's events, the keys and the
  // wheel queued on the engine's input, a new drawable size to its hook. Frame time: measured,
  // capped. Present: the picture, paced to the display.
  bool Open(std::string& error) override;
  bool PollTouches(std::vector<Touch>& touches) override;
  float FrameTime() override;
  float FixedStep() const override { return 1.0f / 60; }
  void Present(Engine& engine) override;
  // The window's drawable pixels now: the game's screen.
  Vec2 DrawableSize() const;
  // Puts text on the system's clipboard; false when SDL could not.
  bool CopyText(const std::string& text);
  // The display's size in pixels: the largest the window may grow.
  Vec2 DisplaySize() const;
  // A sprite drawn under everything, filling the window.
  void SetBackdrop(std::string sprite) { backdrop_ = std::move(sprite); }
  // Loads the sprites and the font; false with `error`.
  bool LoadArt(SpriteAtlas atlas, std::string& error);
  // Gives the engine the sound and vibration devices. With no sound device
  // the game plays silently; the reason goes once to standard error.
  void AttachDevices(Engine& engine) override;

  // The folder where this user's data for the named program is kept (with
  // its trailing separator), created if need be; empty with `error` when the
  // system gives none.
  static std::string UserDataFolder(const std::string& program, std::string& error);

  // Runs frames until the window is closed.
  void Run(Engine& engine, const SdlAppHooks& hooks);

  // A window point (in drawable pixels, from the top) as a point of the
  // game's screen (from the bottom).
  Vec2 ToScreen(Vec2 drawable) const;
  void ToggleFullscreen();

 private:
  void HandleEvent(const SDL_Event& e);
  Vec2 MouseToScreen(int x, int y) const;
  Vec2 FingerToScreen(float x, float y) const;
  bool OnScreen(Vec2 screenPoint) const;

  SdlAppSettings settings_;
  const SdlAppHooks* hooks_ = nullptr;  // while Run runs
  Input* input_ = nullptr;              // the engine's, while Run runs
  Uint64 previous_ = 0;                 // when the last frame began
  Uint64 frameStart_ = 0;
  bool shown_ = false;
  Vec2 screen_;  // the drawable size the game last laid out for
  std::string backdrop_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  SdlHaptics* haptics_ = nullptr;  // owned by the engine's haptics
  RenderList list_;
  TouchTracker touches_;
  bool vsync_ = false;
  bool quit_ = false;
  bool ownsSdl_ = false;
};

}  // namespace gf
