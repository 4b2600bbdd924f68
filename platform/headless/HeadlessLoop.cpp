#include "platform/headless/HeadlessLoop.h"

#include <cmath>
#include <memory>
#include <string>

#include "platform/Engine.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessHaptics.h"

namespace gf {

void HeadlessLoop::AttachDevices() {
  std::string error;
  // The headless device accepts the mixer's own format, so this cannot fail.
  engine_.audio.AttachBackend(std::make_unique<HeadlessAudio>(frameTime_), error);
  engine_.haptics.SetBackend(std::make_unique<HeadlessHaptics>());
}

void HeadlessLoop::RunFrame(std::vector<Touch> touches) {
  engine_.RunFrame(frameTime_, std::move(touches));
}

void HeadlessLoop::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

int HeadlessLoop::RunSeconds(float seconds) {
  // Written as negated tests so that NaN is turned away too.
  if (!(seconds > 0) || !(frameTime_ > 0)) return 0;
  // A hair of slack so that 0.5 s at 1/60 is 30 frames, not 31.
  const int frames = static_cast<int>(std::ceil(seconds / frameTime_ - 1e-4));
  RunFrames(frames);
  return frames;
}

}  // namespace gf
