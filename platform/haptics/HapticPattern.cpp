/*
 * Measures how long a pattern lasts and finds the first fault in its data.
 */
#include "platform/haptics/HapticPattern.h"

#include <algorithm>
#include <cmath>

namespace gf {

// Pulses may overlap or come in any order, so the latest end counts: pulses over 0 to 0.5 s and
// 0.1 to 0.2 s give 0.5. No pulses give 0.
float HapticPattern::Duration() const {
  float end = 0;
  for (const HapticPulse& pulse : pulses) end = std::max(end, pulse.start + pulse.duration);
  return end;
}

std::optional<std::string> HapticPattern::Problem() const {
  if (name.empty()) return "haptic pattern without a name";
  for (size_t i = 0; i < pulses.size(); ++i) {
    const HapticPulse& p = pulses[i];
    const std::string where = "haptic pattern \"" + name + "\", pulse " + std::to_string(i);
    // NaN fails every comparison, so without the finite test it would pass as sound.
    if (!std::isfinite(p.start) || p.start < 0)
      return where + ": start must be a time of 0 or more seconds";
    if (!std::isfinite(p.duration) || p.duration <= 0)
      return where + ": duration must be more than 0 seconds";
    if (!std::isfinite(p.intensity) || p.intensity < 0 || p.intensity > 1)
      return where + ": intensity must be from 0 to 1";
  }
  return std::nullopt;
}

}  // namespace gf
