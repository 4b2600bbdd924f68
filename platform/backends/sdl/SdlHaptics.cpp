/*
 * Turns haptic patterns into timed rumble on a single device picked at construction. Play converts
 * pulses to absolute tick times in a shared queue, and Update starts and removes those that are
 * due. Pulses set for later need Update to be called regularly.
 */
#include "platform/backends/sdl/SdlHaptics.h"

#include <algorithm>
#include <cmath>

namespace gf {

SdlHaptics::SdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) return;
  ownsSubsystems_ = true;
  // Stops at the first device that can rumble; the others are closed again. Controllers are tried
  // only if this loop finds none.
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) haptic_ = h;
    else if (h) SDL_HapticClose(h);
  }
  for (int i = 0; i < SDL_NumJoysticks() && !haptic_ && !controller_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (c && SDL_GameControllerHasRumble(c)) controller_ = c;
    else if (c) SDL_GameControllerClose(c);
  }
}

SdlHaptics::~SdlHaptics() {
  if (haptic_) SDL_HapticClose(haptic_);
  if (controller_) SDL_GameControllerClose(controller_);
  if (ownsSubsystems_) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::Play(const HapticPattern& pattern) {
  // Without a device nothing is queued, so the queue cannot grow.
  if (!HasDevice()) return;
  const uint64_t now = SDL_GetTicks64();
  // Seconds become milliseconds: a start of 0.05 falls due at now + 50. A negative start counts as
  // now, and a pulse lasts at least 1 ms.
  for (const HapticPulse& pulse : pattern.pulses)
    due_.push_back({now + static_cast<uint64_t>(std::max(0.0f, pulse.start) * 1000),
                    static_cast<uint32_t>(std::max(1.0f, pulse.duration * 1000)),
                    std::clamp(pulse.intensity, 0.0f, 1.0f)});
  // Pulses that start at 0 play at once rather than at the next frame.
  Update();
}

void SdlHaptics::Update() {
  if (due_.empty()) return;
  const uint64_t now = SDL_GetTicks64();
  for (const Due& d : due_)
    if (d.at <= now) Rumble(d.intensity, d.duration);
  // Uses the same time as the loop above, so no pulse is removed without having been played.
  std::erase_if(due_, [now](const Due& d) { return d.at <= now; });
}

void SdlHaptics::Rumble(float intensity, uint32_t ms) {
  if (haptic_) {
    SDL_HapticRumblePlay(haptic_, intensity, ms);
  } else if (controller_) {
    const auto strength = static_cast<Uint16>(std::lround(intensity * 0xffff));
    SDL_GameControllerRumble(controller_, strength, strength, ms);
  }
}

}  // namespace gf
