// The page's canvas: a WebGL context on it, the frame loop on the browser's
// animation frames with the frame time capped, touches and the mouse turned
// into the game's touches in canvas pixels (the device pixel ratio
// respected), keys and the wheel handed to the engine's input, and the sound and vibration devices fitted to the engine. It
// implements the backend hooks; each animation frame is one StepFrame.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <emscripten/html5.h>

#include "platform/engine/Backend.h"
#include "platform/input/Input.h"
#include "platform/core/Math.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteAtlas.h"
#include "platform/input/TouchTracker.h"
#include "platform/backends/web/CanvasFit.h"
#include "platform/backends/web/WebRenderer.h"

namespace gf {

class Engine;

struct WebAppSettings {
  std::string canvas = "#canvas";
  std::string fontPath;
  // No frame advances the game by more than this, however long it took, so
  // that a stall never carries a moving group through an obstacle.
  float maxFrameTime = 1.0f / 30.0f;
};

struct WebAppHooks {
  // Runs one frame of the game.
  std::function<void(float realDelta, std::vector<Touch> touches)> frame;
  // The canvas changed size (the phone turned, the browser's bars came or
  // went): the game's screen is now this many pixels.
  std::function<void(Vec2 screen)> resize;
  // After the first frame has been drawn.
  std::function<void()> firstFrame;
};

class WebApp final : public Backend {
 public:
  explicit WebApp(WebAppSettings settings = {});
  ~WebApp() override;
  WebApp(const WebApp&) = delete;
  WebApp& operator=(const WebApp&) = delete;

  // Sizes the canvas to the page and opens WebGL on it; false with `error`.
  bool Open(std::string& error) override;
  bool PollTouches(std::vector<Touch>& touches) override;
  float FrameTime() override;
  float FixedStep() const override { return 1.0f / 60; }
  void Present(Engine& engine) override;
  void AttachDevices(Engine& engine) override;
  // The canvas in device pixels now: the size to give the game's screen.
  Vec2i CanvasPixels() const { return canvas_; }
  // The page's safe-area insets (notch, rounded corners, home bar) in
  // canvas pixels: top, right, bottom, left.
  std::array<float, 4> SafeInsets() const;
  void SetBackdrop(std::string sprite) { renderer_.SetBackdrop(std::move(sprite)); }
  bool LoadArt(SpriteAtlas atlas, std::string& error);

  // Starts the frame loop and returns; the browser runs a frame on each of
  // its animation frames from now on. The game's screen is `screen` pixels.
  void Run(Engine& engine, Vec2 screen, WebAppHooks hooks);

  // Script time of frames in ms, since the last reset: the last, the
  // slowest and the mean of them.
  double LastFrameMs() const { return lastFrameMs_; }
  double SlowestFrameMs() const { return slowestFrameMs_; }
  double MeanFrameMs() const { return timedFrames_ ? totalFrameMs_ / timedFrames_ : 0; }
  int64_t TimedFrames() const { return timedFrames_; }
  // Where those frames went, in ms summed over them: the game's own frame
  // (and the page's hook), building the render list, and drawing it (the
  // quad batch and WebGL; `batch` the quad batch alone).
  struct FrameSplit {
    double game = 0, list = 0, draw = 0, batch = 0;
  };
  const FrameSplit& SplitMs() const { return split_; }
  // Bytes in the drawn frames' buffers, and of them those sent to WebGL,
  // summed over the timed frames.
  double BufferBytes() const { return bufferBytes_; }
  double SentBytes() const { return sentBytes_; }
  // Each timed frame on its own (up to kFrameLog of them), so that a
  // benchmark can see how frame times spread and what the slowest were
  // made of, not only their mean.
  struct FrameRecord {
    float total, game, list, draw, batch;
  };
  static constexpr size_t kFrameLog = 20000;
  const std::vector<FrameRecord>& FrameLog() const { return frameLog_; }
  void ResetFrameTimes() {
    slowestFrameMs_ = totalFrameMs_ = 0;
    timedFrames_ = 0;
    split_ = {};
    bufferBytes_ = sentBytes_ = 0;
    frameLog_.clear();
    frameLog_.reserve(kFrameLog);  // no allocation inside the frames timed
  }
  const WebRenderer& Renderer() const { return renderer_; }

 private:
  static void Tick(void* self);
  void InstallCallbacks();
  Vec2 ToScreen(double cssX, double cssY) const;
  bool OnScreen(Vec2 p) const;

 public:  // for the browser's event callbacks
  void Resize();
  void OnBlur();
  void OnTouch(int type, const EmscriptenTouchEvent& e);
  void OnMouse(int type, const EmscriptenMouseEvent& e);
  void OnWheel(const EmscriptenWheelEvent& e);
  // True when the key is the game's.
  bool OnKey(const EmscriptenKeyboardEvent& e);
  void OnVisibility(bool hidden);

 private:
  WebAppSettings settings_;
  WebAppHooks hooks_;
  Engine* engine_ = nullptr;
  Vec2 screen_{1080, 1920};
  Vec2i canvas_{0, 0};
  double pixelRatio_ = 1;
  int context_ = 0;
  WebRenderer renderer_;
  RenderList list_;
  TouchTracker touches_;
  double previous_ = 0, frameStart_ = 0;
  double lastTouch_ = -1e9;
  bool mouseDown_ = false;
  bool shown_ = false;
  double lastFrameMs_ = 0, slowestFrameMs_ = 0, totalFrameMs_ = 0;
  int64_t timedFrames_ = 0;
  FrameSplit split_;
  double bufferBytes_ = 0, sentBytes_ = 0;
  std::vector<FrameRecord> frameLog_;
};

}  // namespace gf
