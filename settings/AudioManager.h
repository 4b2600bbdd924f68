// Plays the looping gameplay music and the short effects of play on three
// sources (music, effects, sand), each only while sound is switched on.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "settings/SoundBank.h"

namespace gf {

// Designer-set: the clips, by their use (the bank), and the three sources.
class AudioManager final : public Component, public SoundBank {
 public:
  static inline AudioManager* Instance = nullptr;

  Ref<AudioSource> musicSource;
  Ref<AudioSource> sfxSource;
  Ref<AudioSource> sandSource;

  // The sand effect sounded less than kSandLock seconds ago (real time).
  bool isSand = false;
  static constexpr float kSandLock = 0.25f;

  void PlayMusic(const AudioClipRef& clip, bool loop);
  void PlayMusic() { PlayMusic(gameplayMusic, true); }
  void StopMusic();
  void PlaySFX(const AudioClipRef& clip);

  void PlayTap() { PlayRandom(tapSounds); }
  void PlayMove() { PlaySFX(moveSound); }
  void PlayWin() { PlaySFX(winSound); }
  void PlayLose() { PlaySFX(loseSound); }
  void PlaySlotTop() { PlayRandom(slotTopSounds); }
  void PlayPrise() { PlayRandom(priseSounds); }
  // At most one sand effect per kSandLock seconds, however many cells'
  // sand starts meanwhile.
  void PlaySand();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void PlayRandom(const std::vector<AudioClipRef>& clips);
  // Refreshes isSand from the clock.
  void ReleaseSandLockIfDue();

  // When the sand lock opens, in real time. A time stamp rather than a
  // delayed call: a level load kills every delayed call, and that must not
  // keep the lock shut.
  double sandLockEnds_ = 0;
};

}  // namespace gf
