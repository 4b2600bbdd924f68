// An audio source on a node: a clip played from the start (looping or not),
// stopped, and one-shot clips that overlap whatever already sounds. Sources
// are components so that they live and die with the object that plays them.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"

namespace gf {

// Whether a source's plays are reported as music or as sound effects.
enum class AudioKind { Sound, Music };

class AudioSource final : public Component {
 public:
  explicit AudioSource(AudioKind kind = AudioKind::Sound) : kind_(kind) { DisableUpdates(); }

  AudioKind Kind() const { return kind_; }
  const AudioClipRef& Clip() const { return clip_; }
  // Takes effect at the next Play; what sounds now keeps its clip.
  void SetClip(AudioClipRef clip) { clip_ = std::move(clip); }
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  float Volume() const { return volume_; }
  // Clamped to 0..1.
  void SetVolume(float volume);

  // Plays the clip from its start, replacing what this source played before
  // (not its one-shots). No clip, or a disabled source: nothing.
  void Play();
  // Silences the clip and every one-shot of this source.
  void Stop();
  // The clip started by Play still sounds (one-shots do not count).
  bool IsPlaying() const { return playing_; }
  // Plays a clip once at volume × volumeScale, overlapping the rest.
  void PlayOneShot(AudioClipRef clip, float volumeScale = 1);

 protected:
  void Awake() override;
  // A disabled source falls silent, as a switched-off speaker would.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class Audio;
  AudioKind kind_;
  AudioClipRef clip_;
  bool loop_ = false;
  float volume_ = 1;
  // The voice started by Play; the mixer advances it.
  AudioClipRef playingClip_;
  int position_ = 0;
  bool playing_ = false;
  bool registered_ = false;
};

}  // namespace gf
