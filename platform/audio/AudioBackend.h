// What a sound device must offer the mixer: open, start, and a pump called
// once a frame that pulls mixed samples through Audio::Mix.
#pragma once

#include <string>

namespace gf {

class Audio;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Opens the output at this rate and channel count; false with `error` set
  // when there is no device to be had.
  virtual bool Open(int sampleRate, int channels, std::string& error) = 0;
  virtual void Start() = 0;
  // Once a frame on the frame-loop thread: mix as much as the device needs.
  // Mixing never happens on another thread, so the mixer needs no locks.
  virtual void Pump(Audio& audio) = 0;
  // False for a device that no one hears (the headless one): clips that are
  // made on demand are then never made.
  virtual bool Audible() const { return true; }
};

}  // namespace gf
