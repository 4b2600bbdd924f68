/*
 * Runs the game inside a browser page. Open sizes the canvas, gets a WebGL context and installs
 * the event callbacks; Run then hands the loop to the browser and returns, after which Tick steps
 * one frame per animation frame. Between frames the callbacks turn browser events into touches in
 * the tracker, and into keys and wheel turns in the engine's input. A frame picks up a changed
 * canvas size and its touches in PollTouches, gets its time step from FrameTime, and is drawn and
 * timed in Present. Events can arrive before Run, so the handlers that use the engine test the
 * pointer first.
 */
#include "platform/backends/web/WebApp.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <string>
#include <utility>

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include "platform/engine/Engine.h"
#include "platform/backends/web/WebAudio.h"
#include "platform/backends/web/WebHaptics.h"

namespace gf {
namespace {

// The mouse plays finger events under a key no touch uses.
constexpr int64_t kMouseKey = -1;
// Browsers may follow a touch with mouse events of their own; the mouse is
// not heard this long after a touch, so one press never arrives twice.
constexpr double kMouseQuietMs = 1000;

// The page's env(safe-area-inset-*) in CSS pixels, through its custom properties.
EM_JS(double, gf_safe_inset, (int side), {
  const name = ['top', 'right', 'bottom', 'left'][side];
  const value = getComputedStyle(document.documentElement).getPropertyValue('--safe-' + name);
  return parseFloat(value) || 0;
});

// A fine pointer (a mouse, a pad) is there from the start.
EM_JS(int, gf_pointer_is_fine, (), {
  return (typeof matchMedia === 'function' && matchMedia('(pointer: fine)').matches) ? 1 : 0;
});

// The player's system asks for less motion.
EM_JS(int, gf_prefers_reduced_motion, (), {
  return (typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches) ? 1 : 0;
});

// The keys the game knows, by the browser's key names.
std::optional<KeyPress> GameKey(const std::string& name) {
  // Searched before the single-character case below, so space, plus, equals and minus get their
  // own keys. Longer names that are not listed, such as F1, give nullopt.
  static const std::pair<const char*, Key> kKeys[] = {
      {"ArrowLeft", Key::Left}, {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},
      {"ArrowDown", Key::Down}, {"Enter", Key::Return},     {" ", Key::Space},
      {"Escape", Key::Escape},  {"Tab", Key::Tab},          {"+", Key::Plus},
      {"=", Key::Plus},         {"-", Key::Minus},
  };
  for (const auto& [browser, key] : kKeys)
    if (name == browser) return KeyPress{key};
  if (name.size() == 1) return LetterKey(name[0]);
  return std::nullopt;
}

// `data` is the `this` handed to the browser in InstallCallbacks and Run.
WebApp* AppOf(void* data) { return static_cast<WebApp*>(data); }

EM_BOOL TouchCallback(int type, const EmscriptenTouchEvent* e, void* data) {
  AppOf(data)->OnTouch(type, *e);
  return EM_TRUE;  // no scrolling, zooming or copied mouse events
}

// False leaves the browser's own handling in place, so a press can still give the page focus.
EM_BOOL MouseCallback(int type, const EmscriptenMouseEvent* e, void* data) {
  AppOf(data)->OnMouse(type, *e);
  return EM_FALSE;
}

// Taking the event keeps the page from scrolling under the game.
EM_BOOL WheelCallback(int, const EmscriptenWheelEvent* e, void* data) {
  AppOf(data)->OnWheel(*e);
  return EM_TRUE;
}

// A key the game takes does nothing else (no scrolling of the page); the
// others, and any with Ctrl, Alt or Meta, stay the browser's.
EM_BOOL KeyCallback(int, const EmscriptenKeyboardEvent* e, void* data) {
  return AppOf(data)->OnKey(*e) ? EM_TRUE : EM_FALSE;
}

EM_BOOL VisibilityCallback(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  AppOf(data)->OnVisibility(e->hidden);
  return EM_FALSE;
}

EM_BOOL BlurCallback(int, const EmscriptenFocusEvent*, void* data) {
  AppOf(data)->OnBlur();
  return EM_FALSE;
}

EM_BOOL ResizeCallback(int, const EmscriptenUiEvent*, void* data) {
  AppOf(data)->Resize();
  return EM_FALSE;
}

}  // namespace

WebApp::WebApp(WebAppSettings settings) : settings_(std::move(settings)) {}

// The loop stops first, since its ticks hold a pointer to this object and draw on the context
// destroyed next.
WebApp::~WebApp() {
  emscripten_cancel_main_loop();
  if (context_) emscripten_webgl_destroy_context(context_);
}

// The canvas is given device pixels: 360 CSS pixels at a ratio of 3 make 1080. One without a
// layout size still gets 1 x 1. The game is not told here; PollTouches notices the difference on
// the next frame.
void WebApp::Resize() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(settings_.canvas.c_str(), &w, &h);
  pixelRatio_ = emscripten_get_device_pixel_ratio();
  canvas_ = {std::max(1, static_cast<int>(std::lround(w * pixelRatio_))),
             std::max(1, static_cast<int>(std::lround(h * pixelRatio_)))};
  emscripten_set_canvas_element_size(settings_.canvas.c_str(), canvas_.x, canvas_.y);
}

bool WebApp::Open(std::string& error) {
  Resize();
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.alpha = EM_FALSE;  // the page never shows through
  attributes.antialias = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.majorVersion = 2;
  context_ = emscripten_webgl_create_context(settings_.canvas.c_str(), &attributes);
  if (context_ <= 0) {
    // WebGL 1 takes 32-bit indices through an extension.
    attributes.majorVersion = 1;
    context_ = emscripten_webgl_create_context(settings_.canvas.c_str(), &attributes);
    if (context_ > 0) {
      emscripten_webgl_make_context_current(context_);
      if (!emscripten_webgl_enable_extension(context_, "OES_element_index_uint")) {
        error = "this browser's WebGL cannot draw large batches";
        return false;
      }
    }
  }
  if (context_ <= 0) {
    error = "this browser has no WebGL";
    // A failed creation may leave a negative value, which the destructor's test would take for a
    // live context.
    context_ = 0;
    return false;
  }
  // The renderer's GL calls go to the current context, so Open has to succeed before LoadArt is
  // called.
  emscripten_webgl_make_context_current(context_);
  InstallCallbacks();
  return true;
}

// The page answers in CSS pixels: an inset of 47 at a ratio of 3 becomes 141.
std::array<float, 4> WebApp::SafeInsets() const {
  std::array<float, 4> insets{};
  for (int side = 0; side < 4; ++side)
    insets[static_cast<size_t>(side)] = static_cast<float>(gf_safe_inset(side) * pixelRatio_);
  return insets;
}

bool WebApp::LoadArt(SpriteAtlas atlas, std::string& error) {
  return renderer_.Init(std::move(atlas), settings_.fontPath, error);
}

// Sound is optional: a device that fails to open is reported on stderr and the game goes on.
void WebApp::AttachDevices(Engine& engine) {
  std::string error;
  if (!engine.audio.AttachBackend(std::make_unique<WebAudio>(), error))
    std::cerr << "grainfall: " << error << "; playing without sound\n";
  engine.haptics.SetBackend(std::make_unique<WebHaptics>());
}

void WebApp::InstallCallbacks() {
  const char* canvas = settings_.canvas.c_str();
  // Touches need no listener on the window: the browser keeps sending a touch's events to the
  // element it began on.
  emscripten_set_touchstart_callback(canvas, this, EM_TRUE, TouchCallback);
  emscripten_set_touchmove_callback(canvas, this, EM_TRUE, TouchCallback);
  emscripten_set_touchend_callback(canvas, this, EM_TRUE, TouchCallback);
  emscripten_set_touchcancel_callback(canvas, this, EM_TRUE, TouchCallback);
  emscripten_set_mousedown_callback(canvas, this, EM_TRUE, MouseCallback);
  // Moves and releases are heard off the canvas too, so a drag that leaves it ends.
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, MouseCallback);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, MouseCallback);
  emscripten_set_wheel_callback(canvas, this, EM_TRUE, WheelCallback);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, KeyCallback);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, VisibilityCallback);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, BlurCallback);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, ResizeCallback);
}

Vec2 WebApp::ToScreen(double cssX, double cssY) const {
  return CanvasToScreen({static_cast<float>(cssX), static_cast<float>(cssY)}, pixelRatio_, screen_,
                        canvas_);
}

// False in the bars around a fitted screen; the far edges count as inside.
bool WebApp::OnScreen(Vec2 p) const {
  return p.x >= 0 && p.y >= 0 && p.x <= screen_.x && p.y <= screen_.y;
}

void WebApp::OnTouch(int type, const EmscriptenTouchEvent& e) {
  lastTouch_ = emscripten_get_now();
  for (int i = 0; i < e.numTouches; ++i) {
    const EmscriptenTouchPoint& t = e.touches[i];
    // An event lists unchanged fingers too; without this test a second finger's landing would send
    // Down again for the first.
    if (!t.isChanged) continue;
    const Vec2 p = ToScreen(static_cast<double>(t.targetX), static_cast<double>(t.targetY));
    switch (type) {
      case EMSCRIPTEN_EVENT_TOUCHSTART:
        // A touch has to begin on the game's screen, but its moves and release are passed on from
        // anywhere.
        if (OnScreen(p)) touches_.Down(t.identifier, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHMOVE:
        touches_.Move(t.identifier, p);
        break;
      case EMSCRIPTEN_EVENT_TOUCHEND:
        touches_.Up(t.identifier, p);
        break;
      default:
        touches_.Cancel(t.identifier);
        break;
    }
  }
}

void WebApp::OnMouse(int type, const EmscriptenMouseEvent& e) {
  // lastTouch_ starts far in the past, so a page that was never touched hears its mouse at once.
  if (emscripten_get_now() - lastTouch_ < kMouseQuietMs) return;
  const Vec2 p = ToScreen(static_cast<double>(e.targetX), static_cast<double>(e.targetY));
  // A press, not a mere move: a touch screen's browser may send moves of its own.
  if (engine_ && type == EMSCRIPTEN_EVENT_MOUSEDOWN) engine_->input.SetHasMouse(true);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      if (e.button != 0 || !OnScreen(p)) return;
      touches_.Down(kMouseKey, p);
      // Moves and releases count only while this is set, so hovering, or a drag begun in the bars,
      // does not reach the tracker.
      mouseDown_ = true;
      break;
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      if (mouseDown_) touches_.Move(kMouseKey, p);
      break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e.button != 0 || !mouseDown_) return;
      touches_.Up(kMouseKey, p);
      mouseDown_ = false;
      break;
    default:
      break;
  }
}

void WebApp::OnWheel(const EmscriptenWheelEvent& e) {
  if (!engine_) return;
  // Pixels, lines or pages: a notch is about 100 pixels or 3 lines.
  const double notches = e.deltaMode == DOM_DELTA_PIXEL ? e.deltaY / 100
                         : e.deltaMode == DOM_DELTA_LINE ? e.deltaY / 3
                                                         : e.deltaY;
  engine_->input.SetHasMouse(true);
  // The sign turns round: a deltaY of 6 lines is 2 notches, queued as -2.
  engine_->input.QueueWheel(
      {ToScreen(static_cast<double>(e.mouse.targetX), static_cast<double>(e.mouse.targetY)),
       static_cast<float>(-notches)});
}

bool WebApp::OnKey(const EmscriptenKeyboardEvent& e) {
  if (!engine_ || e.ctrlKey || e.altKey || e.metaKey) return false;
  const auto key = GameKey(e.key);
  if (!key) return false;
  // A held key's repeats are kept from the browser yet not queued, so one press acts once and the
  // page still does not scroll.
  if (!e.repeat) engine_->input.QueueKey(*key);
  return true;
}

// A page that hides loses its fingers; one that shows again starts its
// frame clock afresh rather than count the hidden time.
void WebApp::OnVisibility(bool hidden) {
  if (hidden) {
    OnBlur();
  } else {
    previous_ = emscripten_get_now();
  }
}

// A release outside the page may never be heard, so presses are cancelled rather than left down.
// mouseDown_ is cleared with them, or later moves would go on for a press that was already
// cancelled.
void WebApp::OnBlur() {
  touches_.CancelAll();
  mouseDown_ = false;
}

// Returns while the loop goes on, so this object, the engine and whatever the hooks refer to must
// outlive the call.
void WebApp::Run(Engine& engine, Vec2 screen, WebAppHooks hooks) {
  engine_ = &engine;
  if (gf_pointer_is_fine()) engine.input.SetHasMouse(true);
  engine.prefersReducedMotion = gf_prefers_reduced_motion() != 0;
  screen_ = screen;
  hooks_ = std::move(hooks);
  // Taken just before the loop starts, so that loading time does not enter the first frame's step.
  previous_ = emscripten_get_now();
  // Zero frames a second: on the browser's animation frames.
  emscripten_set_main_loop_arg(&WebApp::Tick, this, 0, EM_FALSE);
}

void WebApp::Tick(void* self) {
  WebApp& app = *AppOf(self);
  const WebAppHooks& hooks = app.hooks_;
  StepFrame(app, *app.engine_, [&hooks](float dt, std::vector<Touch> touches) {
    if (hooks.frame) hooks.frame(dt, std::move(touches));
  });
}

// Marks the frame's start for Present's timings, so it has to run before Present. A canvas whose
// size differs from screen_ resizes the game before the touches are handed over. Without a resize
// hook the game's screen keeps its size and Present fits it to the canvas.
bool WebApp::PollTouches(std::vector<Touch>& touches) {
  frameStart_ = emscripten_get_now();
  const Vec2 canvas{static_cast<float>(canvas_.x), static_cast<float>(canvas_.y)};
  if (canvas != screen_ && hooks_.resize) {
    screen_ = canvas;
    hooks_.resize(screen_);
  }
  touches = touches_.NextFrame();
  return true;  // a page is never closed from inside
}

// Moves previous_ on, so a second call in the same frame would return almost nothing. With the
// default cap a stall of 2 seconds gives 1/30 s; the rest is dropped, not caught up later.
float WebApp::FrameTime() {
  const double now = emscripten_get_now();
  const float elapsed = static_cast<float>((now - previous_) / 1000);
  previous_ = now;
  return std::clamp(elapsed, 0.0f, settings_.maxFrameTime);
}

// The clock readings cut the frame in three: with a start at 0, built at 4, drawn at 5 and now at
// 9 ms, game is 4, list 1 and draw 4. The batch's time is a part of draw, not an addition to it.
void WebApp::Present(Engine& engine) {
  const double built = emscripten_get_now();
  list_.Build(engine.scene, engine.camera);
  const double drawn = emscripten_get_now();
  renderer_.Draw(list_, screen_, canvas_, FitScreen(screen_, canvas_));
  const double now = emscripten_get_now();
  split_.game += built - frameStart_;
  split_.list += drawn - built;
  split_.draw += now - drawn;
  split_.batch += renderer_.BatchMs();
  bufferBytes_ += static_cast<double>(renderer_.BufferBytes());
  sentBytes_ += static_cast<double>(renderer_.SentBytes());
  lastFrameMs_ = now - frameStart_;
  slowestFrameMs_ = std::max(slowestFrameMs_, lastFrameMs_);
  totalFrameMs_ += lastFrameMs_;
  ++timedFrames_;
  // A full log takes no more records while the sums above go on, so the mean may cover more frames
  // than the log.
  if (frameLog_.size() < kFrameLog)
    frameLog_.push_back({static_cast<float>(lastFrameMs_), static_cast<float>(built - frameStart_),
                         static_cast<float>(drawn - built), static_cast<float>(now - drawn),
                         static_cast<float>(renderer_.BatchMs())});
  if (!shown_) {
    shown_ = true;
    if (hooks_.firstFrame) hooks_.firstFrame();
  }
}

}  // namespace gf
