// The one shared, seedable random source with the three draws the game uses.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace gf {

// splitmix64, the one mixing rule of the house: the n-th draw of a sequence
// is Mix64(state += kMixStep). Small, fast and the same on every platform,
// so replays repeat.
inline constexpr uint64_t kMixStep = 0x9E3779B97F4A7C15ull;
constexpr uint64_t Mix64(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

class Random {
 public:
  explicit Random(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);

  // Uniform integer in [min, max); min when the range is empty.
  int Range(int min, int max);
  // Uniform float in [min, max].
  float Range(float min, float max);
  // Uniform point in the unit disc.
  Vec2 InsideUnitCircle();
  // Uniform float in [0, 1].
  float Value();

  // The whole state, to put the source back where it stood (a level played
  // again from its start draws what it drew the first time).
  uint64_t State() const { return state_; }
  void SetState(uint64_t state) { state_ = state; }

 private:
  uint64_t Next();
  uint64_t state_ = 0;
};

}  // namespace gf
