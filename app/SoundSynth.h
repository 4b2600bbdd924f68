// The game's sounds, the looping gameplay music and every short effect of
// play, each synthesised the first time it is heard. Deterministic: the same clips on every run,
// drawn from a generator of their own so the game's random draws stay put.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "settings/SoundBank.h"

namespace gf {

class SoundSynth final {
 public:
  static constexpr int kSampleRate = AudioClip::kSampleRate;
  // The music: a gentle 16-bar loop in C major at 90 beats a minute.
  static constexpr int kMusicBpm = 90;
  static constexpr int kMusicBars = 16;
  static constexpr int kBeatsPerBar = 4;
  static constexpr int kSamplesPerBeat = kSampleRate * 60 / kMusicBpm;
  static constexpr int kMusicSamples = kMusicBars * kBeatsPerBar * kSamplesPerBeat;

  // The whole bank, at no cost until a clip is heard (the music takes tens
  // of milliseconds to make).
  static SoundBank Bank();
  // One bank for the whole process, made at its first use: clips are
  // immutable, so every game (and every test's game) can share them.
  static const SoundBank& SharedBank();

  static AudioClipRef GameplayMusic();
  static std::vector<AudioClipRef> TapSounds();
  static AudioClipRef MoveSound();
  static AudioClipRef SandSound();
  static AudioClipRef WinSound();
  static AudioClipRef LoseSound();
  static std::vector<AudioClipRef> SlotTopSounds();
  static std::vector<AudioClipRef> PriseSounds();

  SoundSynth() = delete;
};

}  // namespace gf
