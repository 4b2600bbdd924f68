// A designer-made haptic pattern: a name and the pulses it plays, each with
// a start time and duration in seconds and an intensity from 0 to 1.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gf {

struct HapticPulse {
  float start = 0;
  float duration = 0;
  float intensity = 1;
  bool operator==(const HapticPulse&) const = default;
};

struct HapticPattern {
  std::string name;
  std::vector<HapticPulse> pulses;

  // Seconds from the pattern's start to the end of its last pulse.
  float Duration() const;
  // What is wrong with designer data, naming the pulse; none when it is sound.
  std::optional<std::string> Problem() const;
};

}  // namespace gf
