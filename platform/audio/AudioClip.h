// A sound clip: a name and mono float PCM at the mixer's rate. The game
// synthesises its clips; clips are shared, immutable values, so a voice keeps
// its clip alive however long the game holds on to it. A deferred clip knows
// its length at once and makes its samples the first time they are asked
// for, so a run that no one listens to never pays for them.
#pragma once

#include <cassert>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gf {

class AudioClip final {
 public:
  static constexpr int kSampleRate = 44100;
  using Synth = std::function<std::vector<float>()>;

  AudioClip(std::string name, std::vector<float> samples)
      : name_(std::move(name)),
        frames_(static_cast<int>(samples.size())),
        samples_(std::move(samples)) {}
  // `synth` must make exactly `frameCount` samples.
  AudioClip(std::string name, int frameCount, Synth synth)
      : name_(std::move(name)), frames_(frameCount), synth_(std::move(synth)) {}

  const std::string& Name() const { return name_; }
  // Makes a deferred clip's samples on the first call.
  const std::vector<float>& Samples() const {
    if (synth_) {
      samples_ = std::exchange(synth_, nullptr)();
      assert(static_cast<int>(samples_.size()) == frames_);
    }
    return samples_;
  }
  // The samples when they exist, else null: the mixer reads a deferred clip
  // that was never made as silence, in step with its length.
  const std::vector<float>* MadeSamples() const { return synth_ ? nullptr : &samples_; }
  int FrameCount() const { return frames_; }
  float Duration() const { return static_cast<float>(frames_) / kSampleRate; }

 private:
  std::string name_;
  int frames_;
  mutable Synth synth_;
  mutable std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

inline AudioClipRef MakeAudioClip(std::string name, std::vector<float> samples) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

inline AudioClipRef MakeDeferredAudioClip(std::string name, int frameCount, AudioClip::Synth synth) {
  return std::make_shared<const AudioClip>(std::move(name), frameCount, std::move(synth));
}

}  // namespace gf
