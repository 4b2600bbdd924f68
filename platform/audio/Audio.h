// The mixer: every audio source's voices summed into one output buffer for
// the device, and a record of every play and stop for tests and the driver.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"

namespace gf {

enum class AudioAction { Play, Stop };

struct AudioEvent {
  int64_t frame = 0;
  AudioKind kind = AudioKind::Sound;
  std::string name;  // the clip's name ("" when a source without a clip stops)
  AudioAction what = AudioAction::Play;
  bool operator==(const AudioEvent&) const = default;
};

const char* ToString(AudioKind kind);    // "sound", "music"
const char* ToString(AudioAction what);  // "play", "stop"

class Audio {
 public:
  static constexpr int kSampleRate = AudioClip::kSampleRate;
  // One-shots sounding at once; a new one beyond this replaces the oldest.
  static constexpr int kMaxOneShots = 32;

  Audio();
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Called by the engine at the start of every frame: stamps later events
  // with this frame and lets the backend pull its samples.
  void BeginFrame(int64_t frame);
  int64_t Frame() const { return frame_; }

  // Opens and starts the backend and keeps it; false with `error` set when it
  // cannot open (the mixer then goes on without a device). A device that is
  // heard makes the clips of the voices already sounding, so music started
  // before it came is heard from it.
  bool AttachBackend(std::unique_ptr<AudioBackend> backend, std::string& error);
  AudioBackend* Backend() const { return backend_.get(); }
  // Someone may hear what is played: a device is attached and it is a real one.
  bool Audible() const { return backend_ && backend_->Audible(); }

  // 1 (mono) or 2 (interleaved stereo, both channels alike). Default 2.
  void SetChannels(int channels) { channels_ = channels == 1 ? 1 : 2; }
  int Channels() const { return channels_; }

  // Writes `frames` frames (frames × Channels() floats) of every sounding
  // voice and advances them. Never allocates, so a device may call it often.
  void Mix(float* out, int frames);

  // Every play and stop since the last TakeEvents, in order.
  const std::vector<AudioEvent>& Events() const { return events_; }
  void TakeEvents(std::vector<AudioEvent>& out);
  // While set, one-shot clips are neither started nor recorded (a level
  // replayed in an instant is not heard); music goes on.
  bool muted = false;
  // Also called for each event as it happens (the driver merges it with the
  // log and haptics in the order things happened).
  void SetListener(std::function<void(const AudioEvent&)> listener) {
    listener_ = std::move(listener);
  }

  // Voices sounding now: playing sources and one-shots.
  int VoiceCount() const;

 private:
  friend class AudioSource;

  struct OneShot {
    AudioSource* source = nullptr;
    AudioClipRef clip;  // kept after the voice ends, released on reuse: Mix never frees
    int position = 0;
    float volumeScale = 1;
    uint64_t started = 0;
    bool active = false;
  };

  void Register(AudioSource& source);
  void Unregister(AudioSource& source);
  void StartOneShot(AudioSource& source, AudioClipRef clip, float volumeScale);
  void SilenceOneShots(const AudioSource& source);
  void MakeSoundingClips();
  void Record(AudioKind kind, const AudioClipRef& clip, AudioAction what);

  int64_t frame_ = 0;
  int channels_ = 2;
  std::vector<AudioSource*> sources_;
  std::array<OneShot, kMaxOneShots> oneShots_;
  uint64_t oneShotCounter_ = 0;
  std::vector<AudioEvent> events_;
  std::function<void(const AudioEvent&)> listener_;
  std::unique_ptr<AudioBackend> backend_;
};

}  // namespace gf
