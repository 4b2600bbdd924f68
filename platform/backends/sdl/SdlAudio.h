// The sound device: an SDL audio queue kept a few frames ahead by mixing on
// the frame-loop thread, so the mixer never runs on SDL's audio thread.
#pragma once

#include <vector>

#include <SDL.h>

#include "platform/audio/AudioBackend.h"

namespace gf {

class SdlAudio final : public AudioBackend {
 public:
  // How far ahead of the speaker the queue is kept, in seconds: enough to
  // ride out a slow frame (the frame time is capped at 1/30 s).
  static constexpr float kLead = 0.08f;

  ~SdlAudio() override;
  bool Open(int sampleRate, int channels, std::string& error) override;
  void Start() override;
  void Pump(Audio& audio) override;

 private:
  SDL_AudioDeviceID device_ = 0;
  int sampleRate_ = 0;
  int channels_ = 0;
  bool ownsSubsystem_ = false;
  std::vector<float> buffer_;
};

}  // namespace gf
