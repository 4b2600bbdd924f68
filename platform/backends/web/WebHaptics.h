// The vibration motor of a phone's browser: navigator.vibrate, where the
// browser has it. A pattern's pulses become one on/off list of milliseconds;
// browsers have no intensity, so only silent pulses are left out.
#pragma once

#include <vector>

#include "platform/haptics/HapticsBackend.h"

namespace gf {

// Alternating on and off milliseconds, starting with on, for the pulses.
std::vector<int> VibrationSteps(const HapticPattern& pattern);

class WebHaptics final : public HapticsBackend {
 public:
  WebHaptics();
  bool HasDevice() const { return available_; }
  void Play(const HapticPattern& pattern) override;

 private:
  bool available_ = false;
};

}  // namespace gf
