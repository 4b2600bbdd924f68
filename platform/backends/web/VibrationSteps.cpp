/*
 * Flattens a pattern's timed pulses into one on/off list of milliseconds: silent and zero-length
 * pulses are dropped, the rest are sorted by start and appended in turn against `now`.
 */
#include <algorithm>
#include <cmath>

#include "platform/backends/web/WebHaptics.h"

namespace gf {

std::vector<int> VibrationSteps(const HapticPattern& pattern) {
  std::vector<HapticPulse> pulses;
  for (const HapticPulse& p : pattern.pulses)
    if (p.intensity > 0 && p.duration > 0) pulses.push_back(p);
  std::sort(pulses.begin(), pulses.end(),
            [](const HapticPulse& a, const HapticPulse& b) { return a.start < b.start; });
  auto ms = [](float seconds) { return static_cast<int>(std::lround(std::max(0.0f, seconds) * 1000)); };
  std::vector<int> steps;
  int now = 0;  // ms from the pattern's start where the list has reached
  for (const HapticPulse& p : pulses) {
    const int start = std::max(now, ms(p.start));
    const int end = std::max(start + 1, ms(p.start + p.duration));
    if (steps.empty()) {
      // The list has to begin with an on time, so a first pulse at 200 ms lasting 50 gives {0,
      // 200, 50}.
      if (start > 0) steps.insert(steps.end(), {0, start});
      steps.push_back(end - start);
    } else if (start == now) {
      // Pulses at 0-100 and 50-180 ms give {100}, then {180}.
      steps.back() += end - start;  // overlapping pulses run as one
    } else {
      steps.insert(steps.end(), {start - now, end - start});
    }
    now = std::max(now, end);
  }
  return steps;
}

}  // namespace gf
