#include "platform/engine/Backend.h"

#include <utility>

namespace gf {

bool StepFrame(Backend& backend, Engine& engine, const FrameFunction& frame) {
  const float step = backend.FixedStep();
  if (step <= 0) {
    std::vector<Touch> touches;
    if (!backend.PollTouches(touches)) return false;
    const float dt = backend.FrameTime();
    frame(dt, std::move(touches));
    backend.Present(engine);
    return true;
  }
  // A frame a little short of a step still runs one, so that a 60 Hz
  // screen's jitter does not skip and double its frames.
  constexpr double kSlack = 0.85;
  constexpr int kMostSteps = 4;
  if (backend.owed_ < 0) backend.owed_ = step;
  backend.owed_ += backend.FrameTime();
  int steps = 0;
  while (backend.owed_ >= step * kSlack && steps < kMostSteps) {
    std::vector<Touch> touches;
    if (!backend.PollTouches(touches)) return false;
    frame(step, std::move(touches));
    backend.owed_ -= step;
    ++steps;
  }
  if (steps == kMostSteps) backend.owed_ = 0;  // a stall is not caught up
  backend.Present(engine);
  return true;
}

}  // namespace gf
