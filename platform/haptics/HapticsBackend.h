// What a vibration motor must offer: play one pattern now.
#pragma once

#include "platform/haptics/HapticPattern.h"

namespace gf {

class HapticsBackend {
 public:
  virtual ~HapticsBackend() = default;
  virtual void Play(const HapticPattern& pattern) = 0;
};

}  // namespace gf
