// The engine: every platform service the game uses, and the frame loop that
// drives them in a fixed order. One engine exists at a time; the game reaches
// it through Engine::Get().
#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/core/Camera.h"
#include "platform/core/Clock.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/core/Log.h"
#include "platform/particles/Particles.h"
#include "platform/physics/Physics.h"
#include "platform/core/Random.h"
#include "platform/scene/Scene.h"
#include "platform/animation/Tweens.h"
#include "platform/ui/Ui.h"

namespace gf {

class Engine final {
 public:
  // The store defaults to an in-memory one.
  explicit Engine(std::unique_ptr<KeyValueStore> store = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Inline: a big board's frame asks for the engine once per moving tile.
  static Engine& Get() {
    assert(current_);
    return *current_;
  }
  static Engine* TryGet() { return current_; }

  // One frame: the touches of this frame are handed over and the clock
  // advances by realDelta; then start, update, late update, tweens,
  // particles, pre-render and end-of-frame destruction, in that order.
  void RunFrame(float realDelta, std::vector<Touch> touches = {});
  // True from a frame's input to its late update: what happens then (a
  // level loaded by a button) still gets this frame's tweens and particles.
  bool InFrame() const { return inFrame_; }
  // The rest of a frame after its late update, by the given times: what a
  // level loaded between frames runs to stand as one loaded in a frame.
  void FinishFrame(float scaledDelta, float unscaledDelta);

  // The system's clipboard, where the backend has one; `copied` keeps the
  // last text either way, for the driver.
  std::function<void(const std::string&)> copyText;
  std::string copied;
  void CopyText(const std::string& text);

  KeyValueStore& Store() { return *store_; }
  void SetStore(std::unique_ptr<KeyValueStore> store);

  Clock clock;
  Random random;
  Log log;
  Camera camera;
  Input input;
  Audio audio;
  Haptics haptics;
  Physics physics;
  Particles particles;
  Tweens tweens;
  Ui ui;
  // The player's system asks for less motion (the page's
  // prefers-reduced-motion, the window's --reduced-motion): the default of
  // the game's own switch.
  bool prefersReducedMotion = false;

 private:
  // Makes this engine's services the ones the rooms below reach through
  // Current, or none.
  void ShareServices(bool share);

  inline static Engine* current_ = nullptr;
  std::unique_ptr<KeyValueStore> store_;
  bool inFrame_ = false;

 public:
  // Declared last so that it is destroyed first, while every service that a
  // component's OnDestroy may reach still exists.
  Scene scene;
};

}  // namespace gf
