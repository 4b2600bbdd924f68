/*
 * Drives the audio and haptics managers on headless devices and compares the events those devices
 * record with the expected names. Events() empties the record as it reads, so each check sees just
 * what happened since the previous call. Time passes only through the loop, which lets the tests
 * place calls inside or outside the sand lock.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/scene/Scene.h"
#include "settings/SettingsManager.h"
#include "tests/settings/AudioFixture.h"

namespace gf {
namespace {

using testing::AudioFixture;
using Strings = std::vector<std::string>;

class AudioManagerTest : public AudioFixture {
 protected:
  void SetUp() override {
    // By the end of this one frame the music has started; draining its event here keeps
    // "music:play" out of the first list a test compares.
    MakeManagers();
    loop.RunFrame();
    Events();  // the music's start
  }
};

TEST_F(AudioManagerTest, EachMomentPlaysItsClipOnItsSource) {
  audio->PlayMove();
  audio->PlayWin();
  audio->PlayLose();
  audio->PlaySlotTop();
  audio->PlaySand();
  EXPECT_EQ(Events(), (Strings{"sound:move", "sound:win", "sound:lose", "sound:slotTop", "sound:sand"}));
  // Five effects plus the looping music make six voices.
  EXPECT_EQ(engine.audio.VoiceCount(), 6) << "effects overlap the music and each other";
}

TEST_F(AudioManagerTest, RandomPicksReachEveryClip) {
  std::set<std::string> heard;
  // With even picks, the chance that 60 draws miss a given one of three taps is (2/3)^60, far
  // below one in a billion.
  for (int i = 0; i < 60; ++i) {
    audio->PlayTap();
    audio->PlayPrise();
  }
  for (const std::string& e : Events()) heard.insert(e);
  EXPECT_EQ(heard, (std::set<std::string>{"sound:tap1", "sound:tap2", "sound:tap3", "sound:prise1",
                                          "sound:prise2"}));
}

TEST_F(AudioManagerTest, SandSoundsAtMostOncePerLock) {
  for (int i = 0; i < 10; ++i) audio->PlaySand();
  EXPECT_EQ(Events(), Strings{"sound:sand"});
  loop.RunSeconds(0.2f);
  // This refused call must not restart the lock: if it did, the lock would last until 0.45 s and
  // the call at 0.3 s would stay silent.
  audio->PlaySand();
  EXPECT_TRUE(Events().empty()) << "still within 0.25 s";
  loop.RunSeconds(0.1f);
  audio->PlaySand();
  EXPECT_EQ(Events(), Strings{"sound:sand"}) << "0.3 s after the first";
}

TEST_F(AudioManagerTest, SandLockOpensInRealTimeWhatEverHappensMeanwhile) {
  audio->PlaySand();
  engine.clock.timeScale = 0;  // a pause does not stretch the lock
  loop.RunSeconds(0.1f);
  engine.tweens.KillAll();  // what a level load does
  // 0.3 s of real time have now passed, though scaled time stood still and any tween was killed; a
  // lock built on either would still be closed.
  loop.RunSeconds(0.2f);
  audio->PlaySand();
  EXPECT_EQ(Events(), (Strings{"sound:sand", "sound:sand"}));
}

TEST_F(AudioManagerTest, SoundOffSilencesEffectsButNotHaptics) {
  SettingsManager::SetSoundEnabled(false);
  audio->PlayTap();
  audio->PlaySand();
  audio->PlayMusic();
  haptics->Tap();
  EXPECT_EQ(Events(), Strings{"haptic:tap"});
  // Setting the switch directly brings no music event, neither here nor when it went off above;
  // the button's Toggle is what stops and restarts music.
  SettingsManager::SetSoundEnabled(true);
  audio->PlaySand();
  EXPECT_EQ(Events(), Strings{"sound:sand"}) << "a silenced sand does not close the lock";
}

TEST_F(AudioManagerTest, VibrationOffSilencesHapticsButNotSounds) {
  haptics->Tap();
  haptics->Sand();
  haptics->Tick();
  EXPECT_EQ(Events(), (Strings{"haptic:tap", "haptic:sand", "haptic:tick"}));
  SettingsManager::SetVibrationEnabled(false);
  haptics->Tap();
  haptics->Sand();
  haptics->Tick();
  audio->PlayTap();
  const Strings events = Events();
  // The tap clip is a random pick, so only the start of its name is checked, and the assert guards
  // the index below.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].rfind("sound:tap", 0), 0u);
}

TEST_F(AudioManagerTest, MissingClipsAndPlayersAreSkipped) {
  audio->winSound = nullptr;
  audio->priseSounds.clear();
  haptics->tickPlayer.reset();
  audio->PlayWin();
  audio->PlayPrise();
  haptics->Tick();
  EXPECT_TRUE(Events().empty());
}

TEST_F(AudioManagerTest, OneManagerOutlivesScenesAndASecondGivesWay) {
  AudioManager* first = audio;
  AudioManager& second = InstantiateAudioManager(engine.scene, testing::TestBank());
  EXPECT_NE(&second, first);
  // The extra manager gives way by the end of this frame, so its reference is used only before it.
  loop.RunFrame();
  EXPECT_EQ(AudioManager::Instance, first);
  EXPECT_TRUE(Events().empty()) << "the second one plays no music";
  EXPECT_EQ(engine.scene.PersistentRoot().GetComponentsInChildren<AudioManager>().size(), 1u);

  engine.scene.ChangeScene();
  EXPECT_EQ(AudioManager::Instance, first);
  EXPECT_TRUE(first->musicSource->IsPlaying());
}

}  // namespace
}  // namespace gf
