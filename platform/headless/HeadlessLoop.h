// Runs the engine's frames with a fixed frame time, as fast as the machine
// allows: tests and the driver use it in place of a window's loop. It can
// fit the engine with the headless sound and vibration devices.
#pragma once

#include <vector>

#include "platform/Input.h"

namespace gf {

class Engine;

class HeadlessLoop final {
 public:
  explicit HeadlessLoop(Engine& engine, float frameTime = 1.0f / 60.0f)
      : engine_(engine), frameTime_(frameTime) {}

  // Gives the engine a HeadlessAudio paced to this loop and a HeadlessHaptics.
  void AttachDevices();

  float FrameTime() const { return frameTime_; }
  void RunFrame(std::vector<Touch> touches = {});
  void RunFrames(int count);
  // Enough whole frames to cover this many seconds; returns how many ran.
  int RunSeconds(float seconds);

 private:
  Engine& engine_;
  float frameTime_;
};

}  // namespace gf
