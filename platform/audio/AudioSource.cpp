#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/engine/Engine.h"

namespace gf {

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
  if (!registered_ || !IsActiveAndEnabled() || !clip_) return;
  if (Engine::Get().audio.Audible()) clip_->Samples();  // made now, not in the mix
  playingClip_ = clip_;
  position_ = 0;
  playing_ = true;
  Engine::Get().audio.Record(kind_, clip_, AudioAction::Play);
}

void AudioSource::Stop() {
  if (!registered_) return;
  playing_ = false;
  Engine::Get().audio.SilenceOneShots(*this);
  Engine::Get().audio.Record(kind_, playingClip_ ? playingClip_ : clip_, AudioAction::Stop);
}

void AudioSource::PlayOneShot(AudioClipRef clip, float volumeScale) {
  if (Engine::Get().audio.muted) return;
  if (!registered_ || !IsActiveAndEnabled() || !clip) return;
  if (Engine::Get().audio.Audible()) clip->Samples();
  Engine::Get().audio.Record(kind_, clip, AudioAction::Play);
  Engine::Get().audio.StartOneShot(*this, std::move(clip), volumeScale);
}

void AudioSource::Awake() { Engine::Get().audio.Register(*this); }

void AudioSource::OnDisable() {
  playing_ = false;
  if (registered_) Engine::Get().audio.SilenceOneShots(*this);
}

void AudioSource::OnDestroy() { Engine::Get().audio.Unregister(*this); }

}  // namespace gf
