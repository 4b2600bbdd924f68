// Builds the audio manager's node: its three sources with the designer's
// levels, and the clips it plays. The node is kept across scene changes.
#pragma once

#include "platform/scene/Scene.h"
#include "settings/SoundBank.h"

namespace gf {

class AudioManager;

struct AudioMix {
  float musicVolume = 0.5f;  // under the effects, so play stays readable
  float sfxVolume = 0.9f;
  float sandVolume = 0.7f;
};

AudioManager& InstantiateAudioManager(Scene& scene, const SoundBank& clips, const AudioMix& mix = {});

}  // namespace gf
