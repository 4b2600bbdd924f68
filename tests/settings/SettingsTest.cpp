/*
 * Follows the sound and vibration switches from the stored number through SettingsManager to the
 * button icon and the music. A test that needs a stored state writes it before MakeManagers, then
 * makes its buttons and runs a frame before it looks at icons or events. Toggle then has to change
 * the store, the icon and, for sound, the music in the same call, with no frame in between.
 */
#include <gtest/gtest.h>

#include "platform/ui/UiImage.h"
#include "settings/SettingsButton.h"
#include "settings/SettingsManager.h"
#include "tests/settings/AudioFixture.h"

namespace gf {
namespace {

using testing::AudioFixture;
using Strings = std::vector<std::string>;

class SettingsTest : public AudioFixture {
 protected:
  // Call this before running the frame in which the button first shows its state, since type, icon
  // and sprites are filled in only after AddComponent.
  SettingsButton& MakeButton(SettingsButton::Type type) {
    SceneNode& node = engine.scene.CreateNode("Switch");
    UiImage& icon = node.AddComponent<UiImage>(UiLayout{});
    SettingsButton& button = node.AddComponent<SettingsButton>();
    button.type = type;
    button.icon = &icon;
    button.onSprite = "on";
    button.offSprite = "off";
    return button;
  }
  std::string IconOf(const SettingsButton& button) { return button.icon->Sprite(); }
};

TEST_F(SettingsTest, FreshStoreReadsOnAndOneToggleEachWritesZero) {
  MakeManagers();
  SettingsButton& sound = MakeButton(SettingsButton::Type::Sound);
  SettingsButton& vibration = MakeButton(SettingsButton::Type::Vibration);
  loop.RunFrame();
  EXPECT_TRUE(SettingsManager::SoundEnabled());
  EXPECT_TRUE(SettingsManager::VibrationEnabled());
  EXPECT_EQ(IconOf(sound), "on") << "a button shows its switch before its first frame";
  EXPECT_EQ(IconOf(vibration), "on");

  sound.Toggle();
  vibration.Toggle();
  // The default of -1 tells a key that was never written from a stored 0.
  EXPECT_EQ(engine.Store().GetInt(SettingsManager::kSoundKey, -1), 0);
  EXPECT_EQ(engine.Store().GetInt(SettingsManager::kVibrationKey, -1), 0);
  EXPECT_FALSE(SettingsManager::SoundEnabled());
  EXPECT_FALSE(SettingsManager::VibrationEnabled());
  EXPECT_EQ(IconOf(sound), "off");
  EXPECT_EQ(IconOf(vibration), "off");
}

TEST_F(SettingsTest, AnyStoredValueButOneReadsOffAndToggleWritesOne) {
  // A missing key reads as on, but once a value is stored only 1 does; 2 is not taken as true.
  for (int stored : {2, -1, 0}) {
    Store(SettingsManager::kSoundKey, stored);
    EXPECT_FALSE(SettingsManager::SoundEnabled()) << stored;
  }
  Store(SettingsManager::kSoundKey, 2);
  MakeManagers();
  SettingsButton& sound = MakeButton(SettingsButton::Type::Sound);
  loop.RunFrame();
  EXPECT_EQ(IconOf(sound), "off");
  sound.Toggle();
  EXPECT_EQ(engine.Store().GetInt(SettingsManager::kSoundKey), 1);
  EXPECT_EQ(IconOf(sound), "on");
}

TEST_F(SettingsTest, SoundSwitchStopsMusicAtOnceAndRestartsItFromTheStart) {
  MakeManagers();
  SettingsButton& sound = MakeButton(SettingsButton::Type::Sound);
  loop.RunFrame();
  EXPECT_EQ(Events(), Strings{"music:play"});
  AudioSource& music = *audio->musicSource;
  // Room for 300 frames of two interleaved channels.
  std::vector<float> out(2 * 300);
  engine.audio.Mix(out.data(), 300);  // part way into the loop

  // No frame runs and nothing is mixed between this tap and the one-sample Mix below, so that Mix
  // hears the tap's very first sample.
  audio->PlayTap();
  sound.Toggle();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(Events().back(), "music:stop");

  sound.Toggle();
  EXPECT_EQ(Events(), Strings{"music:play"});
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_TRUE(music.Loop());
  // One channel makes a single frame exactly one float, which fits in first.
  engine.audio.SetChannels(1);
  float first = 0;
  engine.audio.Mix(&first, 1);
  // Every tap clip starts at 0.1, so the random pick does not matter. The music clip climbs by
  // 0.001 a frame from 0.2, so resuming 300 frames in would give about 0.5 before volume instead
  // of 0.2.
  const float tapNow = 0.1f * audio->sfxSource->Volume();  // the tap plays on to its end
  EXPECT_FLOAT_EQ(first, audio->gameplayMusic->Samples()[0] * music.Volume() + tapNow)
      << "the music starts again from its beginning";
}

TEST_F(SettingsTest, WithSoundOffAtStartNoMusicUntilSwitchedOn) {
  // Stored before the managers exist, so they start up with sound already off.
  Store(SettingsManager::kSoundKey, 0);
  MakeManagers();
  SettingsButton& sound = MakeButton(SettingsButton::Type::Sound);
  loop.RunFrames(3);
  EXPECT_TRUE(Events().empty());
  EXPECT_FALSE(audio->musicSource->IsPlaying());
  sound.Toggle();
  EXPECT_EQ(Events(), Strings{"music:play"});
}

}  // namespace
}  // namespace gf
