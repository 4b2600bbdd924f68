// An engine with the headless devices and an audio manager playing tiny,
// recognisable clips, for the settings, sound and haptics tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessLoop.h"
#include "settings/AudioManager.h"
#include "settings/AudioTemplate.h"
#include "settings/HapticsManager.h"

namespace gf::testing {

inline AudioClipRef TestClip(std::string name, int frames = 64, float start = 0.1f) {
  std::vector<float> samples(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i) samples[static_cast<size_t>(i)] = start + 0.001f * static_cast<float>(i);
  return MakeAudioClip(std::move(name), std::move(samples));
}

inline SoundBank TestBank() {
  SoundBank bank;
  bank.gameplayMusic = TestClip("gameplay", 1000, 0.2f);
  bank.tapSounds = {TestClip("tap1"), TestClip("tap2"), TestClip("tap3")};
  bank.moveSound = TestClip("move");
  bank.sandSound = TestClip("sand");
  bank.winSound = TestClip("win");
  bank.loseSound = TestClip("lose");
  bank.slotTopSounds = {TestClip("slotTop")};
  bank.priseSounds = {TestClip("prise1"), TestClip("prise2")};
  return bank;
}

class AudioFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1 / 60.f;

  // Call before MakeManagers to start from a stored state.
  void Store(const char* key, int value) { engine.Store().SetInt(key, value); }

  void MakeManagers() {
    audio = &InstantiateAudioManager(engine.scene, TestBank());
    haptics = &engine.scene.CreateNode("Haptics").AddComponent<HapticsManager>();
    haptics->SetPatterns({});
  }

  // "kind:name" of every sound, music and haptic event since the last call;
  // music events read "music:play" or "music:stop".
  std::vector<std::string> Events() {
    std::vector<std::string> out;
    std::vector<AudioEvent> sounds;
    engine.audio.TakeEvents(sounds);
    for (const AudioEvent& e : sounds)
      out.push_back(e.kind == AudioKind::Music ? std::string("music:") + ToString(e.what)
                                               : "sound:" + e.name);
    std::vector<HapticEvent> buzzes;
    engine.haptics.TakeEvents(buzzes);
    for (const HapticEvent& e : buzzes) out.push_back("haptic:" + e.name);
    return out;
  }

  Engine engine;
  HeadlessLoop loop{engine, kFrame};
  AudioManager* audio = nullptr;
  HapticsManager* haptics = nullptr;
};

}  // namespace gf::testing
