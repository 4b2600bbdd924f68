/*
 * Runs the game in an SDL window. Open creates the window and SDL's renderer, LoadArt builds the
 * sprite renderer on top, and Run then steps frames. Each poll drains SDL's events: mouse and
 * finger input become touches in one shared tracker, while keys and the wheel are queued on the
 * engine's input. Present builds a draw list from the scene and shows it. Open must succeed before
 * LoadArt, and LoadArt must come before Run, since Present uses the renderer without checking it.
 */
#include "platform/backends/sdl/SdlApp.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

#include "platform/engine/Engine.h"
#include "platform/backends/sdl/QuietStderr.h"
#include "platform/backends/sdl/SdlAudio.h"
#include "platform/backends/sdl/SdlHaptics.h"
#include "platform/backends/sdl/SdlRenderer.h"

namespace gf {
namespace {

// The mouse plays finger events under a key no touch device uses.
constexpr int64_t kMouseKey = -1;

// Combines device and finger into one key: device 1, finger 2 gives (1 << 20) ^ 2 = 1048578. The
// mask clears the sign bit, so a finger's key can never equal the negative kMouseKey.
int64_t FingerKey(const SDL_TouchFingerEvent& e) {
  // Fingers of different touch devices may share ids.
  return static_cast<int64_t>((static_cast<uint64_t>(e.touchId) << 20) ^
                              static_cast<uint64_t>(e.fingerId)) & 0x7fffffffffffffff;
}

// With no display SDL falls back on drivers that show nothing; a game in one
// would run unseen. They serve only when asked for by name.
bool ShowsNothing(const char* driver) {
  // The variable being set at all counts as asking, whichever driver SDL then settles on.
  if (!driver || SDL_getenv("SDL_VIDEODRIVER")) return false;
  const std::string name = driver;
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

// The keys the game knows, by SDL's key codes; `plus` is also the key that
// carries it unshifted on many keyboards.
std::optional<KeyPress> GameKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_LEFT: return KeyPress{Key::Left};
    case SDLK_RIGHT: return KeyPress{Key::Right};
    case SDLK_UP: return KeyPress{Key::Up};
    case SDLK_DOWN: return KeyPress{Key::Down};
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyPress{Key::Return};
    case SDLK_SPACE: return KeyPress{Key::Space};
    case SDLK_ESCAPE: return KeyPress{Key::Escape};
    case SDLK_TAB: return KeyPress{Key::Tab};
    case SDLK_PLUS:
    case SDLK_EQUALS:
    case SDLK_KP_PLUS: return KeyPress{Key::Plus};
    case SDLK_MINUS:
    case SDLK_KP_MINUS: return KeyPress{Key::Minus};
    default: break;
  }
  // SDL's codes for letters are their lowercase ASCII values, so within this range the cast yields
  // the letter itself.
  if (code >= SDLK_a && code <= SDLK_z) return LetterKey(static_cast<char>(code));
  return std::nullopt;
}

}  // namespace

SdlApp::SdlApp(SdlAppSettings settings) : settings_(std::move(settings)) {}

// Tears down in reverse order of creation: the sprite renderer uses sdl_, sdl_ belongs to the
// window, and all of them need SDL running. Each step is guarded because Open may have stopped
// part way.
SdlApp::~SdlApp() {
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (window_) SDL_DestroyWindow(window_);
  if (ownsSdl_) SDL_Quit();
}

// On failure, whatever was already created stays in the members for the destructor to release.
bool SdlApp::Open(std::string& error) {
  const SdlAppSettings& settings = settings_;
  // Touches and the mouse each arrive once: SDL must not copy one into the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  // The DPI hint has to be in place before the video system starts.
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  // Linear filtering, for textures created from here on.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  // The lambda bounds the quiet spell: standard error is back as soon as SDL_Init returns.
  const int initialised = [] {
    const QuietStderr quiet;
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }();
  if (initialised != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // Set before the remaining checks, so that the destructor shuts SDL down even if one of them
  // fails.
  ownsSdl_ = true;
  if (ShowsNothing(SDL_GetCurrentVideoDriver())) {
    error = "cannot open a window: no display found";
    return false;
  }
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             settings.window.x, settings.window.y, flags);
  if (!window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  sdl_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  // No accelerated renderer with vsync: accept whatever SDL can offer.
  if (!sdl_) sdl_ = SDL_CreateRenderer(window_, -1, 0);
  if (!sdl_) {
    error = std::string("cannot draw in the window: ") + SDL_GetError();
    return false;
  }
  SDL_RendererInfo info;
  // Asks what was really granted, since the fallback may lack vsync; Present paces itself when
  // this is false.
  vsync_ = SDL_GetRendererInfo(sdl_, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  return true;
}

// Size in pixels, never below 1 by 1, even without a renderer or when the query fails.
Vec2 SdlApp::DrawableSize() const {
  int w = 0, h = 0;
  if (sdl_) SDL_GetRendererOutputSize(sdl_, &w, &h);
  return {static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1))};
}

Vec2 SdlApp::DisplaySize() const {
  SDL_DisplayMode mode;
  if (window_ && SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &mode) == 0)
    return {static_cast<float>(mode.w), static_cast<float>(mode.h)};
  return DrawableSize();
}

bool SdlApp::LoadArt(SpriteAtlas atlas, std::string& error) {
  renderer_ = std::make_unique<SdlRenderer>(sdl_);
  renderer_->SetBackdrop(backdrop_);
  return renderer_->Init(std::move(atlas), settings_.fontPath, error);
}

void SdlApp::AttachDevices(Engine& engine) {
  std::string error;
  if (!engine.audio.AttachBackend(std::make_unique<SdlAudio>(), error))
    std::cerr << "grainfall: " << error << "; playing without sound\n";
  auto haptics = std::make_unique<SdlHaptics>();
  // A borrowed pointer for Present's updates; the engine takes ownership below, so it is valid
  // only while the engine keeps this backend.
  haptics_ = haptics.get();
  engine.haptics.SetBackend(std::move(haptics));
}

// Flips y, as SDL counts down from the top and the game up from the bottom: with a screen 800
// high, 100 becomes 700.
Vec2 SdlApp::ToScreen(Vec2 drawable) const { return {drawable.x, screen_.y - drawable.y}; }

// Tested for presses only. Moves and releases pass unchecked, so a drag may leave the window and
// still end.
bool SdlApp::OnScreen(Vec2 p) const {
  return p.x >= 0 && p.y >= 0 && p.x <= screen_.x && p.y <= screen_.y;
}

// Mouse events are in window points; the drawable may have more pixels.
Vec2 SdlApp::MouseToScreen(int x, int y) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GetRendererOutputSize(sdl_, &dw, &dh);
  // A window 400 points wide with 800 pixels turns x = 100 into 200. The max guards against
  // dividing by zero.
  return ToScreen({x * static_cast<float>(dw) / std::max(ww, 1), y * static_cast<float>(dh) / std::max(wh, 1)});
}

// Touch positions are fractions of the window.
Vec2 SdlApp::FingerToScreen(float x, float y) const {
  int dw = 1, dh = 1;
  SDL_GetRendererOutputSize(sdl_, &dw, &dh);
  return ToScreen({x * dw, y * dh});
}

void SdlApp::ToggleFullscreen() {
  // The desktop flag includes the plain full-screen bit, so either kind counts as full.
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlApp::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_WINDOWEVENT:
      // Without focus a release might not be reported here, which would leave a touch held down.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) touches_.CancelAll();
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      // Handled before the modifier test, so F11 works with Ctrl or Alt held too.
      if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
      // Ctrl, Alt or the system key make it a shortcut of the desktop's.
      if (e.key.keysym.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) break;
      // input_ is set only while Run is going; keys outside it are dropped.
      if (const auto key = GameKey(e.key.keysym.sym); key && input_) input_->QueueKey(*key);
      break;
    case SDL_MOUSEBUTTONDOWN:
      // Skips mouse events that SDL made from touches, which would count a finger twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      if (const Vec2 p = MouseToScreen(e.button.x, e.button.y); OnScreen(p)) {
        touches_.Down(kMouseKey, p);
        // Capture keeps motion and the release coming after the pointer leaves the window.
        SDL_CaptureMouse(SDL_TRUE);
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      touches_.Move(kMouseKey, MouseToScreen(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      touches_.Up(kMouseKey, MouseToScreen(e.button.x, e.button.y));
      SDL_CaptureMouse(SDL_FALSE);
      break;
    case SDL_MOUSEWHEEL:
      if (e.wheel.which == SDL_TOUCH_MOUSEID || !input_) break;
      // A flipped wheel reports the opposite sign; negating it gives one direction for both
      // settings.
      input_->QueueWheel({MouseToScreen(e.wheel.mouseX, e.wheel.mouseY),
                          e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY});
      break;
    case SDL_FINGERDOWN:
      // The counterpart of the mouse check: skips touches made from the mouse.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      if (const Vec2 p = FingerToScreen(e.tfinger.x, e.tfinger.y); OnScreen(p))
        touches_.Down(FingerKey(e.tfinger), p);
      break;
    case SDL_FINGERMOTION:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      touches_.Move(FingerKey(e.tfinger), FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      touches_.Up(FingerKey(e.tfinger), FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    default:
      break;
  }
}

std::string SdlApp::UserDataFolder(const std::string& program, std::string& error) {
  // No maker's folder above the program's: the program's name alone.
  char* folder = SDL_GetPrefPath("", program.c_str());
  if (!folder) {
    error = std::string("no folder for the save file: ") + SDL_GetError();
    return {};
  }
  std::string path(folder);
  // SDL allocated this string, and path already holds a copy.
  SDL_free(folder);
  return path;
}

bool SdlApp::CopyText(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) == 0) return true;
  std::cerr << "grainfall: cannot copy to the clipboard: " << SDL_GetError() << '\n';
  return false;
}

bool SdlApp::PollTouches(std::vector<Touch>& touches) {
  for (SDL_Event e; SDL_PollEvent(&e);) HandleEvent(e);
  // Tested after the queue is drained; on a quit the caller's touches are left as they were.
  if (quit_) return false;
  // Read every frame: a window manager (or none, in full screen) may settle
  // the window's size without telling.
  if (const Vec2 size = DrawableSize(); !(size == screen_)) {
    screen_ = size;
    if (hooks_ && hooks_->resize) hooks_->resize(size);
  }
  touches = touches_.NextFrame();
  return true;
}

// Seconds since the previous call, capped so that a long stall does not become one huge step. The
// start mark is kept in frameStart_, from which Present measures its pacing.
float SdlApp::FrameTime() {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  frameStart_ = SDL_GetPerformanceCounter();
  const float elapsed = static_cast<float>((frameStart_ - previous_) / frequency);
  previous_ = frameStart_;
  return std::clamp(elapsed, 0.0f, settings_.maxFrameTime);
}

void SdlApp::Present(Engine& engine) {
  // Null until AttachDevices has run.
  if (haptics_) haptics_->Update();
  list_.Build(engine.scene, engine.camera);
  renderer_->Draw(list_, screen_, SDL_Rect{0, 0, static_cast<int>(screen_.x), static_cast<int>(screen_.y)});
  SDL_RenderPresent(sdl_);
  // Reported once, after the first picture has been handed to the display.
  if (!shown_) {
    shown_ = true;
    if (hooks_ && hooks_->firstFrame) hooks_->firstFrame();
  }
  // Without vsync, pace to about 60 frames a second.
  if (!vsync_) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const double spent = (SDL_GetPerformanceCounter() - frameStart_) / frequency;
    // After 10 ms of work 6.67 ms remain, cut to a delay of 6: rounding down avoids asking for too
    // long a wait.
    if (spent < 1.0 / 60) SDL_Delay(static_cast<Uint32>((1.0 / 60 - spent) * 1000));
  }
}

// Borrows hooks and the engine's input for the length of the call, so both must outlive it.
void SdlApp::Run(Engine& engine, const SdlAppHooks& hooks) {
  hooks_ = &hooks;
  input_ = &engine.input;
  // A window always comes with a mouse (or a pad that acts as one).
  input_->SetHasMouse(true);
  // Starts the clock here, so that loading time is not counted in the first frame.
  previous_ = SDL_GetPerformanceCounter();
  const FrameFunction frame = hooks.frame ? hooks.frame : [](float, std::vector<Touch>) {};
  while (StepFrame(*this, engine, frame)) {
  }
  // Cleared so that a later poll or event does not follow pointers to objects that may be gone.
  hooks_ = nullptr;
  input_ = nullptr;
}

}  // namespace gf
