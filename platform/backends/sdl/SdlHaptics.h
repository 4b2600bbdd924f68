// The vibration motor: SDL's haptic rumble, or a game controller's rumble,
// whichever the machine has first. Patterns play pulse by pulse as their
// times come; with no device they play to no one.
#pragma once

#include <cstdint>
#include <vector>

#include <SDL.h>

#include "platform/haptics/HapticsBackend.h"

namespace gf {

class SdlHaptics final : public HapticsBackend {
 public:
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  bool HasDevice() const { return haptic_ || controller_; }
  void Play(const HapticPattern& pattern) override;
  // Once a frame: starts the pulses whose time has come.
  void Update();

 private:
  struct Due {
    uint64_t at;  // SDL ticks, ms
    uint32_t duration;
    float intensity;
  };
  void Rumble(float intensity, uint32_t ms);

  SDL_Haptic* haptic_ = nullptr;
  SDL_GameController* controller_ = nullptr;
  bool ownsSubsystems_ = false;
  std::vector<Due> due_;
};

}  // namespace gf
