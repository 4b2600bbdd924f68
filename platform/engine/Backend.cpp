#include "platform/engine/Backend.h"

#include <utility>

namespace gf {

bool StepFrame(Backend& backend, Engine& engine, const FrameFunction& frame) {
  std::vector<Touch> touches;
  if (!backend.PollTouches(touches)) return false;
  const float dt = backend.FrameTime();
  frame(dt, std::move(touches));
  backend.Present(engine);
  return true;
}

}  // namespace gf
