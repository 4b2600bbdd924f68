/*
 * Steps the engine through frames of a set length, acting as the backend that StepFrame is given.
 * RunFrame stores its touches here and PollTouches hands them over.
 */
#include "platform/backends/headless/HeadlessLoop.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessAudio.h"
#include "platform/backends/headless/HeadlessHaptics.h"

namespace gf {

HeadlessLoop::HeadlessLoop(Engine& engine, float frameTime, FrameFunction frame)
    : engine_(engine), frameTime_(frameTime), frame_(std::move(frame)) {
  // Captures the engine, not this: WithDevices returns the loop by value, so a pointer to the loop
  // could go stale.
  if (!frame_)
    frame_ = [&engine](float dt, std::vector<Touch> touches) { engine.RunFrame(dt, std::move(touches)); };
}

HeadlessLoop HeadlessLoop::WithDevices(Engine& engine, float frameTime) {
  HeadlessLoop loop(engine, frameTime);
  loop.AttachDevices();
  return loop;
}

void HeadlessLoop::AttachDevices(Engine& engine) {
  std::string error;
  // The headless device accepts the mixer's own format, so this cannot fail.
  engine.audio.AttachBackend(std::make_unique<HeadlessAudio>(frameTime_), error);
  engine.haptics.SetBackend(std::make_unique<HeadlessHaptics>());
}

bool HeadlessLoop::PollTouches(std::vector<Touch>& touches) {
  // Leaves touches_ empty, so one frame's touches are not delivered twice.
  touches = std::exchange(touches_, {});
  return true;
}

void HeadlessLoop::RunFrame(std::vector<Touch> touches) {
  touches_ = std::move(touches);
  StepFrame(*this, engine_, frame_);
}

void HeadlessLoop::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

int HeadlessLoop::RunSeconds(float seconds) {
  // Phrased as negated comparisons so that NaN also returns 0.
  if (!(seconds > 0) || !(frameTime_ > 0)) return 0;
  // A hair of slack so that 0.5 s at 1/60 is 30 frames, not 31.
  const int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-4));
  RunFrames(frames);
  return frames;
}

}  // namespace gf
