/*
 * Feeds sound to SDL by queueing samples instead of using a callback. Open starts the audio
 * subsystem and a device, Start unpauses it, and repeated Pump calls mix just enough frames to
 * refill the queue to its lead. Without a device, Start and Pump return at once.
 */
#include "platform/backends/sdl/SdlAudio.h"

#include <string>

#include "platform/audio/Audio.h"
#include "platform/backends/sdl/QuietStderr.h"

namespace gf {

SdlAudio::~SdlAudio() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::Open(int sampleRate, int channels, std::string& error) {
  const QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound system: ") + SDL_GetError();
    return false;
  }
  // Set before the device is opened, so the destructor shuts the subsystem down even when the
  // device fails.
  ownsSubsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = sampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = static_cast<Uint8>(channels);
  want.samples = 1024;
  want.callback = nullptr;  // queued from the frame loop
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to what the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = std::string("no sound device: ") + SDL_GetError();
    return false;
  }
  sampleRate_ = sampleRate;
  channels_ = channels;
  // Twice the lead. Pump asks for at most one lead, so its resize never reallocates.
  buffer_.reserve(static_cast<size_t>(sampleRate * kLead * 2) * static_cast<size_t>(channels));
  return true;
}

void SdlAudio::Start() {
  if (device_) SDL_PauseAudioDevice(device_, 0);
}

void SdlAudio::Pump(Audio& audio) {
  if (!device_) return;
  const int frameBytes = static_cast<int>(sizeof(float)) * channels_;
  const int queued = static_cast<int>(SDL_GetQueuedAudioSize(device_)) / frameBytes;
  // In frames, not samples: at 48000 Hz the lead is 3840, so with 3000 queued, 840 are mixed.
  const int wanted = static_cast<int>(sampleRate_ * kLead) - queued;
  if (wanted <= 0) return;
  buffer_.resize(static_cast<size_t>(wanted * channels_));
  audio.Mix(buffer_.data(), wanted);
  SDL_QueueAudio(device_, buffer_.data(), static_cast<Uint32>(wanted * frameBytes));
}

}  // namespace gf
