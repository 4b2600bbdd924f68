// The one shared, seedable random source with the three draws the game uses.
#pragma once

#include <cstdint>

#include "platform/core/Math.h"

namespace gf {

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
