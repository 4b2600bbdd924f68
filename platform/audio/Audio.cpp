#include "platform/audio/Audio.h"

#include <algorithm>

namespace gf {

const char* ToString(AudioKind kind) { return kind == AudioKind::Music ? "music" : "sound"; }

const char* ToString(AudioAction what) { return what == AudioAction::Stop ? "stop" : "play"; }

Audio::Audio() = default;

// The engine destroys the scene, and every source with it, before the mixer.
Audio::~Audio() = default;

void Audio::BeginFrame(int64_t frame) {
  frame_ = frame;
  if (backend_) backend_->Pump(*this);
}

bool Audio::AttachBackend(std::unique_ptr<AudioBackend> backend, std::string& error) {
  if (!backend || !backend->Open(kSampleRate, channels_, error)) return false;
  backend->Start();
  backend_ = std::move(backend);
  MakeSoundingClips();
  return true;
}

// Voices started while no one could hear them (the game plays its music
// before a window or a page has its device) kept their clips unmade, and an
// unmade clip mixes as silence: a device that is heard makes them now.
void Audio::MakeSoundingClips() {
  if (!Audible()) return;
  for (const AudioSource* source : sources_)
    if (source->playing_) source->playingClip_->Samples();
  for (const OneShot& voice : oneShots_)
    if (voice.active) voice.clip->Samples();
}

void Audio::Register(AudioSource& source) {
  sources_.push_back(&source);
  source.registered_ = true;
}

void Audio::Unregister(AudioSource& source) {
  if (!source.registered_) return;
  SilenceOneShots(source);
  for (OneShot& voice : oneShots_)
    if (voice.source == &source) voice = OneShot{};
  std::erase(sources_, &source);
  source.registered_ = false;
  source.playing_ = false;
}

void Audio::StartOneShot(AudioSource& source, AudioClipRef clip, float volumeScale) {
  // A free voice, else the one that has sounded longest.
  OneShot* slot = &oneShots_[0];
  for (OneShot& voice : oneShots_) {
    if (!voice.active) {
      slot = &voice;
      break;
    }
    if (voice.started < slot->started) slot = &voice;
  }
  *slot = OneShot{&source, std::move(clip), 0, volumeScale, ++oneShotCounter_, true};
}

void Audio::SilenceOneShots(const AudioSource& source) {
  for (OneShot& voice : oneShots_)
    if (voice.source == &source) voice.active = false;
}

void Audio::Record(AudioKind kind, const AudioClipRef& clip, AudioAction what) {
  events_.push_back({frame_, kind, clip ? clip->Name() : std::string(), what});
  if (listener_) listener_(events_.back());
}

void Audio::TakeEvents(std::vector<AudioEvent>& out) {
  out.swap(events_);
  events_.clear();
}

int Audio::VoiceCount() const {
  int count = 0;
  for (const AudioSource* source : sources_) count += source->playing_ ? 1 : 0;
  for (const OneShot& voice : oneShots_) count += voice.active ? 1 : 0;
  return count;
}

namespace {

// Adds `frames` frames of a clip from `position` at `gain`; returns how many
// clip frames were read. A looping voice wraps and reads them all.
int AddVoice(float* out, int frames, int channels, const AudioClip& clip, int position, float gain,
             bool loop) {
  const std::vector<float>* samples = clip.MadeSamples();
  const int length = clip.FrameCount();
  int read = 0;
  for (int f = 0; f < frames; ++f) {
    int at = position + read;
    if (at >= length) {
      if (!loop || length == 0) break;
      at %= length;
    }
    const float s = samples ? (*samples)[static_cast<size_t>(at)] * gain : 0.0f;
    for (int c = 0; c < channels; ++c) out[f * channels + c] += s;
    ++read;
  }
  return read;
}

}  // namespace

void Audio::Mix(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * channels_, 0.0f);
  for (AudioSource* source : sources_) {
    if (!source->playing_) continue;
    const AudioClip& clip = *source->playingClip_;
    const int read =
        AddVoice(out, frames, channels_, clip, source->position_, source->volume_, source->loop_);
    source->position_ += read;
    if (source->loop_ && clip.FrameCount() > 0)
      source->position_ %= clip.FrameCount();
    else if (source->position_ >= clip.FrameCount())
      source->playing_ = false;
  }
  for (OneShot& voice : oneShots_) {
    if (!voice.active) continue;
    const float gain = voice.source->volume_ * voice.volumeScale;
    voice.position += AddVoice(out, frames, channels_, *voice.clip, voice.position, gain, false);
    if (voice.position >= voice.clip->FrameCount()) voice.active = false;
  }
  // Overlapping voices can sum past full scale; clip rather than wrap.
  for (size_t i = 0; i < static_cast<size_t>(frames) * channels_; ++i)
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace gf
