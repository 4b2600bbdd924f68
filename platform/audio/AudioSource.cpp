/*
 * Starts, stops and retires a source's voices in the current Audio mixer. Awake registers the
 * source, and until then Play, PlayOneShot and Stop do nothing. Play only sets fields that the
 * mixer reads and advances, while one-shots live in the mixer's own slots.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/Audio.h"
#include "platform/core/Current.h"

namespace gf {

void AudioSource::SetVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::Play() {
  if (!registered_ || !IsActiveAndEnabled() || !clip_) return;
  if (Current<Audio>::Get().Audible()) clip_->Samples();  // made now, not in the mix
  // Held apart from clip_, so a later SetClip leaves the sounding voice alone.
  playingClip_ = clip_;
  position_ = 0;
  playing_ = true;
  Current<Audio>::Get().Record(kind_, clip_, AudioAction::Play);
}

void AudioSource::Stop() {
  if (!registered_) return;
  playing_ = false;
  Current<Audio>::Get().SilenceOneShots(*this);
  Current<Audio>::Get().Record(kind_, playingClip_ ? playingClip_ : clip_, AudioAction::Stop);
}

void AudioSource::PlayOneShot(AudioClipRef clip, float volumeScale) {
  if (Current<Audio>::Get().muted) return;
  if (!registered_ || !IsActiveAndEnabled() || !clip) return;
  if (Current<Audio>::Get().Audible()) clip->Samples();
  // Recorded first, because the move on the next line gives the clip away.
  Current<Audio>::Get().Record(kind_, clip, AudioAction::Play);
  Current<Audio>::Get().StartOneShot(*this, std::move(clip), volumeScale);
}

void AudioSource::Awake() { Current<Audio>::Get().Register(*this); }

void AudioSource::OnDisable() {
  playing_ = false;
  if (registered_) Current<Audio>::Get().SilenceOneShots(*this);
}

void AudioSource::OnDestroy() { Current<Audio>::Get().Unregister(*this); }

}  // namespace gf
