// The sound device of the headless backend: no speaker, but it pulls one
// frame's worth of samples through the mixer every frame, as a device would,
// so clips end on time, and it records what it was asked and what it heard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace gf {

class HeadlessAudio final : public AudioBackend {
 public:
  // frameTime: the fixed frame time of the loop, in seconds. A `heard`
  // device stands in for a speaker: the mixer then makes every clip it plays.
  explicit HeadlessAudio(float frameTime = 1.0f / 60.0f, bool heard = false)
      : frameTime_(frameTime), heard_(heard) {}

  bool Open(int sampleRate, int channels, std::string& error) override;
  void Start() override { started_ = true; }
  void Pump(Audio& audio) override;
  bool Audible() const override { return heard_; }

  bool Opened() const { return sampleRate_ > 0; }
  bool Started() const { return started_; }
  int SampleRate() const { return sampleRate_; }
  int Channels() const { return channels_; }
  // Sample frames mixed so far, and the loudest sample among them.
  int64_t FramesMixed() const { return framesMixed_; }
  float Peak() const { return peak_; }
  // The loudest sample of the last frame's mix (0 when silent).
  float LastPeak() const { return lastPeak_; }

 private:
  float frameTime_;
  bool heard_;
  int sampleRate_ = 0;
  int channels_ = 0;
  bool started_ = false;
  double owed_ = 0;  // fractions of a sample frame carried between frames
  std::vector<float> buffer_;
  int64_t framesMixed_ = 0;
  float peak_ = 0;
  float lastPeak_ = 0;
};

}  // namespace gf
