// The clips the audio manager plays, by their use; the game's art makes them
// at start-up, tests make their own.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"

namespace gf {

// Every clip the audio manager plays, by its use. A clip's name is what the
// driver reports when it sounds, so the variants of one use share a name.
struct SoundBank {
  AudioClipRef gameplayMusic;
  std::vector<AudioClipRef> tapSounds;
  AudioClipRef moveSound;
  AudioClipRef sandSound;
  AudioClipRef winSound;
  AudioClipRef loseSound;
  std::vector<AudioClipRef> slotTopSounds;
  std::vector<AudioClipRef> priseSounds;
};

}  // namespace gf
