// The headless backend: runs the game's frames with a fixed frame time, as
// fast as the machine allows, with no window and no speaker. The driver and
// the tests run every frame through it, and it fits the engine with the
// headless sound and vibration devices, so clips end on time as they do in
// the window.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Backend.h"
#include "platform/input/Input.h"

namespace gf {

class Engine;

class HeadlessLoop final : public Backend {
 public:
  // `frame` runs one frame of the game; by default the engine's own frame.
  explicit HeadlessLoop(Engine& engine, float frameTime = 1.0f / 60.0f, FrameFunction frame = {});
  // A loop that has fitted the engine with its devices: how tests run frames.
  static HeadlessLoop WithDevices(Engine& engine, float frameTime = 1.0f / 60.0f);

  // The backend's hooks.
  bool Open(std::string&) override { return true; }
  bool PollTouches(std::vector<Touch>& touches) override;
  float FrameTime() override { return frameTime_; }
  void Present(Engine&) override {}
  // A HeadlessAudio paced to this loop and a HeadlessHaptics.
  void AttachDevices(Engine& engine) override;
  void AttachDevices() { AttachDevices(engine_); }

  // Frames to come last this long (tests of odd frame times).
  void SetFrameTime(float frameTime) { frameTime_ = frameTime; }
  void RunFrame(std::vector<Touch> touches = {});
  void RunFrames(int count);
  // Enough whole frames to cover this many seconds; returns how many ran.
  int RunSeconds(float seconds);

 private:
  Engine& engine_;
  float frameTime_;
  FrameFunction frame_;
  std::vector<Touch> touches_;  // handed over at the next poll
};

}  // namespace gf
