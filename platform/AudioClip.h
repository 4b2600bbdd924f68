// A sound clip: a name and mono float PCM at the mixer's rate. The game
// synthesises its clips at start-up; clips are shared, immutable values, so a
// voice keeps its clip alive however long the game holds on to it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace gf {

class AudioClip final {
 public:
  static constexpr int kSampleRate = 44100;

  AudioClip(std::string name, std::vector<float> samples)
      : name_(std::move(name)), samples_(std::move(samples)) {}

  const std::string& Name() const { return name_; }
  const std::vector<float>& Samples() const { return samples_; }
  int FrameCount() const { return static_cast<int>(samples_.size()); }
  float Duration() const { return static_cast<float>(samples_.size()) / kSampleRate; }

 private:
  std::string name_;
  std::vector<float> samples_;
};

using AudioClipRef = std::shared_ptr<const AudioClip>;

inline AudioClipRef MakeAudioClip(std::string name, std::vector<float> samples) {
  return std::make_shared<const AudioClip>(std::move(name), std::move(samples));
}

}  // namespace gf
