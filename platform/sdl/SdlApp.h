// The desktop window, the SDL backend: an SDL2 window and renderer showing
// the game's screen letterboxed at its own aspect, the frame loop paced by
// vsync with the frame time capped, touches and the mouse turned into the
// game's touches, and the sound and vibration devices fitted to the engine.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "platform/Backend.h"
#include "platform/Input.h"
#include "platform/Math.h"
#include "platform/RenderList.h"
#include "platform/SpriteAtlas.h"
#include "platform/TouchTracker.h"

namespace gf {

class Engine;
class SdlHaptics;
class SdlRenderer;

struct SdlAppSettings {
  std::string title = "Grainfall";
  Vec2i window{540, 960};   // points
  bool fullscreen = false;
  Vec2 screen{1080, 1920};  // the game's screen, in its own pixels
  std::string fontPath;
  // No frame advances the game by more than this, however long it took, so
  // that a stall never carries a moving group through an obstacle.
  float maxFrameTime = 1.0f / 30.0f;
};

struct SdlAppHooks {
  // Runs one frame of the game.
  FrameFunction frame;
  // The mouse wheel, in notches (up positive): a desktop zoom.
  std::function<void(float notches)> wheel;
  // Escape: pause or resume.
  std::function<void()> pause;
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
  // `error` when none can be. Poll: the window's events, the wheel and
  // Escape going to their hooks. Frame time: measured, capped. Present: the
  // picture, paced to the display.
  bool Open(std::string& error) override;
  bool PollTouches(std::vector<Touch>& touches) override;
  float FrameTime() override;
  void Present(Engine& engine) override;
  // Atlas pixels per world unit that suit the window's pixels: sprites are
  // drawn a little finer than the screen shows them, for zooming in.
  float SuggestedPixelsPerUnit() const;
  // A sprite drawn under everything, filling the game's screen.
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

  // Where the game's screen lies in the window's drawable pixels.
  SDL_Rect Viewport() const;
  // A window point (in drawable pixels) as a point of the game's screen.
  Vec2 ToScreen(Vec2 drawable) const;
  void ToggleFullscreen();

 private:
  void HandleEvent(const SDL_Event& e);
  Vec2 MouseToScreen(int x, int y) const;
  Vec2 FingerToScreen(float x, float y) const;
  bool OnScreen(Vec2 screenPoint) const;

  SdlAppSettings settings_;
  const SdlAppHooks* hooks_ = nullptr;  // while Run runs
  Uint64 previous_ = 0;                 // when the last frame began
  Uint64 frameStart_ = 0;
  bool shown_ = false;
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
