// Plays one designer-made pattern through the engine's haptics when asked.
// A plain value: the game keeps one per kind of feedback.
#pragma once

#include <utility>

#include "platform/haptics/HapticPattern.h"

namespace gf {

class HapticPlayer final {
 public:
  HapticPlayer() = default;
  explicit HapticPlayer(HapticPattern pattern) : pattern_(std::move(pattern)) {}

  const HapticPattern& Pattern() const { return pattern_; }
  void SetPattern(HapticPattern pattern) { pattern_ = std::move(pattern); }
  // Does nothing when no engine runs.
  void Play() const;

 private:
  HapticPattern pattern_;
};

}  // namespace gf
