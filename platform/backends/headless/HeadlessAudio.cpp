/*
 * Simulates a device by turning frame time into a number of samples to mix. Open supplies the
 * rate, and Pump does nothing until Start has been called.
 */
#include "platform/backends/headless/HeadlessAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/Audio.h"

namespace gf {

bool HeadlessAudio::Open(int sampleRate, int channels, std::string& error) {
  if (sampleRate <= 0 || channels < 1 || channels > 2) {
    error = "headless audio: unsupported format " + std::to_string(sampleRate) + " Hz, " +
            std::to_string(channels) + " channels";
    return false;
  }
  sampleRate_ = sampleRate;
  channels_ = channels;
  return true;
}

void HeadlessAudio::Pump(Audio& audio) {
  if (!started_) return;
  owed_ += static_cast<double>(frameTime_) * sampleRate_;
  const int frames = static_cast<int>(std::floor(owed_));
  // The fraction is carried: 0.0625 s at 44100 Hz owes 2756.25, so three pumps mix 2756 and the
  // fourth 2757.
  owed_ -= frames;
  lastPeak_ = 0;
  if (frames <= 0) return;
  buffer_.resize(static_cast<size_t>(frames) * audio.Channels());
  audio.Mix(buffer_.data(), frames);
  for (float s : buffer_) lastPeak_ = std::max(lastPeak_, std::abs(s));
  peak_ = std::max(peak_, lastPeak_);
  framesMixed_ += frames;
}

}  // namespace gf
