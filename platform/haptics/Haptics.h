// Haptics: plays patterns through the device's backend and records every
// play, with its frame, for tests and the driver.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/haptics/HapticPattern.h"
#include "platform/haptics/HapticsBackend.h"

namespace gf {

struct HapticEvent {
  int64_t frame = 0;
  std::string name;
  bool operator==(const HapticEvent&) const = default;
};

class Haptics {
 public:
  // Called by the engine at the start of every frame; later plays carry it.
  void BeginFrame(int64_t frame) { frame_ = frame; }
  int64_t Frame() const { return frame_; }

  void SetBackend(std::unique_ptr<HapticsBackend> backend) { backend_ = std::move(backend); }
  HapticsBackend* Backend() const { return backend_.get(); }

  void Play(const HapticPattern& pattern);
  // While set, patterns are neither played nor recorded (a level replayed
  // in an instant is not felt).
  bool muted = false;

  // Every play since the last TakeEvents, in order.
  const std::vector<HapticEvent>& Events() const { return events_; }
  void TakeEvents(std::vector<HapticEvent>& out);
  // Also called for each play as it happens.
  void SetListener(std::function<void(const HapticEvent&)> listener) {
    listener_ = std::move(listener);
  }

 private:
  int64_t frame_ = 0;
  std::vector<HapticEvent> events_;
  std::function<void(const HapticEvent&)> listener_;
  std::unique_ptr<HapticsBackend> backend_;
};

}  // namespace gf
