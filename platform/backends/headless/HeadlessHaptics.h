// The vibration motor of the headless backend: records the patterns it is
// asked to play, the latest ones only, so that a long run stays small.
#pragma once

#include <cstddef>
#include <deque>

#include "platform/haptics/HapticsBackend.h"

namespace gf {

class HeadlessHaptics final : public HapticsBackend {
 public:
  static constexpr std::size_t kKept = 256;

  void Play(const HapticPattern& pattern) override {
    played_.push_back(pattern);
    if (played_.size() > kKept) played_.pop_front();
  }
  // The last kKept patterns played, oldest first.
  const std::deque<HapticPattern>& Played() const { return played_; }

 private:
  std::deque<HapticPattern> played_;
};

}  // namespace gf
