// The sound device of a browser: an audio worklet (WebAudioProcessor.js,
// shipped beside the page) that plays samples the game's own mixer made on
// the frame loop, posted to it a little ahead of the speaker. Browsers allow
// sound only after a touch or a key, so it starts on the first one; it is
// suspended while the page is hidden and resumed when it shows again.
#pragma once

#include <vector>

#include "platform/audio/AudioBackend.h"

namespace gf {

class WebAudio final : public AudioBackend {
 public:
  // How far ahead of the speaker the processor's ring is kept, in seconds:
  // more than its reports' spacing and a slow frame together.
  static constexpr float kLead = 0.1f;

  bool Open(int sampleRate, int channels, std::string& error) override;
  void Start() override {}
  void Pump(Audio& audio) override;

 private:
  int sampleRate_ = 0;
  int channels_ = 0;
  std::vector<float> buffer_;
};

}  // namespace gf
