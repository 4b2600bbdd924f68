/*
 * Assembles a node with three audio sources and a manager wired to them, then activates it as the
 * last step. Call it while no manager holds Instance, since Awake has a second manager's node
 * destroyed.
 */
#include "settings/AudioTemplate.h"

#include "platform/audio/AudioSource.h"
#include "settings/AudioManager.h"

namespace gf {

AudioManager& InstantiateAudioManager(Scene& scene, const SoundBank& clips, const AudioMix& mix) {
  SceneNode& node = scene.CreateNode("AudioManager");
  // Built inactive so that the manager wakes with its sources and clips set.
  node.SetActive(false);
  auto& music = node.AddComponent<AudioSource>(AudioKind::Music);
  music.SetVolume(mix.musicVolume);
  auto& sfx = node.AddComponent<AudioSource>(AudioKind::Sound);
  sfx.SetVolume(mix.sfxVolume);
  auto& sand = node.AddComponent<AudioSource>(AudioKind::Sound);
  sand.SetVolume(mix.sandVolume);

  auto& audio = node.AddComponent<AudioManager>();
  audio.musicSource = &music;
  audio.sfxSource = &sfx;
  audio.sandSource = &sand;
  // Assigns only the SoundBank part, leaving the source references set above intact.
  static_cast<SoundBank&>(audio) = clips;
  node.SetActive(true);
  return audio;
}

}  // namespace gf
