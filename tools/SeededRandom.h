// The designer's tools' own random source: the same numbers for the same
// seed on every compiler and library, so a generated level and a rating
// repeat anywhere (the standard distributions differ between libraries).
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/Random.h"

namespace gf {

class SeededRandom final {
 public:
  explicit SeededRandom(std::uint64_t seed) : state_(seed) {}

  // The engine's mixing rule, good enough for level making and rollouts.
  std::uint64_t Next() { return Mix64(state_ += kMixStep); }

  // Uniform in [0, n); n > 0.
  int Below(int n) {
    return static_cast<int>((static_cast<unsigned __int128>(Next()) * static_cast<std::uint64_t>(n)) >> 64);
  }
  // Uniform in [lo, hi].
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // Uniform in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  bool Chance(double p) { return Unit() < p; }

  template <typename T>
  const T& Pick(const std::vector<T>& items) { return items[static_cast<size_t>(Below(static_cast<int>(items.size())))]; }

  template <typename T>
  void Shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[static_cast<size_t>(Below(static_cast<int>(i)))]);
  }

  // A seed of its own for the n-th of many independent streams.
  static std::uint64_t Stream(std::uint64_t seed, std::uint64_t n) {
    SeededRandom r(seed ^ (n * 0xD1B54A32D192ED03ull));
    r.Next();
    return r.Next();
  }

 private:
  std::uint64_t state_;
};

}  // namespace gf
