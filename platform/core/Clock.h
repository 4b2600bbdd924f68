// The game clock: scaled and unscaled frame time, game time, real time, the
// global time scale and the frame count.
#pragma once

#include <cstdint>

namespace gf {

struct Clock {
  float deltaTime = 0;          // scaled: stops while timeScale is 0
  float unscaledDeltaTime = 0;  // real frame time
  double time = 0;              // game time, the sum of scaled frame times
  double realtime = 0;          // the sum of real frame times
  float timeScale = 1;
  int64_t frameCount = 0;

  void Advance(float realDelta) {
    unscaledDeltaTime = realDelta;
    deltaTime = realDelta * timeScale;
    time += deltaTime;
    realtime += realDelta;
    ++frameCount;
  }
};

}  // namespace gf
