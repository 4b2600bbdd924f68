/*
 * Keeps one manager reachable through Instance and sends clips to its sources while sound is
 * enabled. Awake claims Instance, Start plays music only for the manager holding it, and OnDestroy
 * releases it. The setting is read at each request, so music refused while sound is off needs a
 * new PlayMusic call later.
 */
#include "settings/AudioManager.h"

#include "platform/engine/Engine.h"
#include "settings/SettingsManager.h"

namespace gf {

void AudioManager::Awake() {
  Engine& engine = Engine::Get();
  if (Instance && Instance != this) {
    // A second manager (a scene that brings its own) gives way to the first.
    engine.scene.Destroy(Node());
    return;
  }
  Instance = this;
  // A manager nested under another node is not marked to outlive the scene.
  if (!Node().Parent() || Node().Parent() == &engine.scene.Root()) engine.scene.KeepAcrossScenes(Node());
}

void AudioManager::OnDestroy() {
  // A rejected second manager is destroyed too, and must not clear the first one's pointer.
  if (Instance == this) Instance = nullptr;
}

void AudioManager::Start() {
  if (Instance == this) PlayMusic();
}

void AudioManager::PlayMusic(const AudioClipRef& clip, bool loop) {
  if (!SettingsManager::SoundEnabled()) return;
  AudioSource* source = musicSource.Get();
  if (!source) return;
  source->SetClip(clip);
  source->SetLoop(loop);
  source->Play();
}

void AudioManager::StopMusic() {
  if (AudioSource* source = musicSource.Get()) source->Stop();
}

void AudioManager::PlaySFX(const AudioClipRef& clip) {
  if (!clip || !SettingsManager::SoundEnabled()) return;
  if (AudioSource* source = sfxSource.Get()) source->PlayOneShot(clip);
}

void AudioManager::PlayRandom(const std::vector<AudioClipRef>& clips) {
  if (clips.empty()) return;  // nothing to pick from: the designer left the list empty
  const int index = Engine::Get().random.Range(0, static_cast<int>(clips.size()));
  PlaySFX(clips[static_cast<size_t>(index)]);
}

void AudioManager::ReleaseSandLockIfDue() {
  if (isSand && Engine::Get().clock.realtime >= sandLockEnds_) isSand = false;
}

void AudioManager::PlaySand() {
  ReleaseSandLockIfDue();
  if (!SettingsManager::SoundEnabled() || isSand) return;
  if (AudioSource* source = sandSource.Get()) source->PlayOneShot(sandSound);
  isSand = true;
  // A sand effect at 10.0 s locks until 10.25 s, so a call at 10.1 s is dropped.
  sandLockEnds_ = Engine::Get().clock.realtime + kSandLock;
}

}  // namespace gf
