// The vibration motor of the headless backend: records every pattern it is
// asked to play.
#pragma once

#include <vector>

#include "platform/HapticsBackend.h"

namespace gf {

class HeadlessHaptics final : public HapticsBackend {
 public:
  void Play(const HapticPattern& pattern) override { played_.push_back(pattern); }
  const std::vector<HapticPattern>& Played() const { return played_; }

 private:
  std::vector<HapticPattern> played_;
};

}  // namespace gf
