/*
 * Draws integers, floats and disc points by stepping one 64-bit state, so the order of calls
 * decides every result.
 */
#include "platform/core/Random.h"

namespace gf {

void Random::Seed(uint64_t seed) {
  state_ = seed;
  Next();
}

uint64_t Random::Next() { return Mix64(state_ += kMixStep); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, since max - min can overflow an int.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  return static_cast<int>(min + static_cast<int64_t>(Next() % span));
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 reach both ends of [0, 1].
  return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    // Braces evaluate left to right, so x is drawn before y.
    const Vec2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y <= 1.0f) return p;
  }
}

}  // namespace gf
