/*
 * Checks audio by its output: known sample values go in through AudioSource components, and the
 * mixed floats, voice counts and recorded events are compared with sums worked out by hand. The
 * fixture tests call Mix themselves with no device attached. The later tests cover devices, whose
 * presence and kind decide whether a deferred clip's samples are ever made, and there the frame
 * loop mostly does the pulling.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessAudio.h"
#include "platform/backends/headless/HeadlessLoop.h"

namespace gf {
namespace {

AudioClipRef Constant(std::string name, float level, int frames) {
  return MakeAudioClip(std::move(name), std::vector<float>(static_cast<size_t>(frames), level));
}

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() { engine.audio.SetChannels(1); }

  // Mixes `frames` mono frames and returns them.
  std::vector<float> Mix(int frames) {
    // The fill of -9 lies outside the range the mixer puts out, so a sample that Mix left
    // unwritten, or added to instead of overwriting, would fail the comparison.
    std::vector<float> out(static_cast<size_t>(frames), -9);
    engine.audio.Mix(out.data(), frames);
    return out;
  }

  // Declaration order matters: node is made from engine and both sources from node, and members
  // are initialised from top to bottom.
  Engine engine;
  SceneNode& node = engine.scene.CreateNode("audio");
  AudioSource& sfx = node.AddComponent<AudioSource>(AudioKind::Sound);
  AudioSource& music = node.AddComponent<AudioSource>(AudioKind::Music);
};

TEST_F(AudioTest, OneShotsOverlapAndMix) {
  sfx.SetVolume(0.5f);
  sfx.PlayOneShot(Constant("tap", 0.5f, 4));
  sfx.PlayOneShot(Constant("sand", 0.25f, 2), 2.0f);
  EXPECT_EQ(engine.audio.VoiceCount(), 2);
  // 0.5 × 0.5 + 0.25 × 0.5 × 2 while both sound; then the longer one alone.
  EXPECT_EQ(Mix(6), (std::vector<float>{0.5f, 0.5f, 0.25f, 0.25f, 0, 0}));
  EXPECT_EQ(engine.audio.VoiceCount(), 0);
  EXPECT_FALSE(sfx.IsPlaying()) << "one-shots are not the source's own clip";
}

TEST_F(AudioTest, LoudVoicesClipInsteadOfWrapping) {
  // The sum is 3 × 0.6 = 1.8, which is held at 1.
  for (int i = 0; i < 3; ++i) sfx.PlayOneShot(Constant("win", 0.6f, 2));
  EXPECT_EQ(Mix(2), (std::vector<float>{1, 1}));
}

TEST_F(AudioTest, StereoCarriesTheSameSampleOnBothChannels) {
  engine.audio.SetChannels(2);
  sfx.PlayOneShot(MakeAudioClip("tap", {0.1f, 0.2f}));
  // Mix counts frames, not floats: two frames on two channels need room for four.
  std::vector<float> out(4);
  engine.audio.Mix(out.data(), 2);
  EXPECT_EQ(out, (std::vector<float>{0.1f, 0.1f, 0.2f, 0.2f}));
}

TEST_F(AudioTest, LoopWrapsUntilStopped) {
  music.SetClip(MakeAudioClip("theme", {0.1f, 0.2f, 0.3f}));
  music.SetLoop(true);
  music.Play();
  // Seven frames over three samples make two whole passes plus one sample, which leaves the
  // position at the second sample; without a restart the next mix would begin with 0.2.
  EXPECT_EQ(Mix(7), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f}));
  EXPECT_TRUE(music.IsPlaying());
  music.Play();  // from the start again
  EXPECT_EQ(Mix(2), (std::vector<float>{0.1f, 0.2f}));
  music.Stop();
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_EQ(Mix(2), (std::vector<float>{0, 0}));
}

TEST_F(AudioTest, ClipWithoutLoopEndsAndStopSilencesOneShotsToo) {
  music.SetClip(MakeAudioClip("theme", {0.1f, 0.2f}));
  music.Play();
  EXPECT_EQ(Mix(3), (std::vector<float>{0.1f, 0.2f, 0}));
  EXPECT_FALSE(music.IsPlaying());
  sfx.PlayOneShot(Constant("tap", 0.5f, 10));
  music.PlayOneShot(Constant("tap", 0.5f, 10));
  // Stop reaches a source's one-shots as well as its clip, so of two 0.5 voices one remains and
  // the mix is 0.5, not 1.
  sfx.Stop();
  EXPECT_EQ(Mix(1), (std::vector<float>{0.5f})) << "only the other source's one-shot is left";
}

TEST_F(AudioTest, EventsCarryTheirFrameInOrder) {
  std::vector<AudioEvent> heard;
  engine.audio.SetListener([&](const AudioEvent& e) { heard.push_back(e); });
  music.SetClip(MakeAudioClip("theme", {0.1f}));
  music.Play();  // before the first frame
  // Events are stamped with the number of frames run so far: two have passed before the tap and
  // three before the stop.
  engine.RunFrame(1 / 60.f);
  engine.RunFrame(1 / 60.f);
  sfx.PlayOneShot(MakeAudioClip("tap", {0.1f}));
  engine.RunFrame(1 / 60.f);
  music.Stop();
  sfx.PlayOneShot(nullptr);  // a missing clip plays nothing and says nothing

  const std::vector<AudioEvent> expected = {
      {0, AudioKind::Music, "theme", AudioAction::Play},
      {2, AudioKind::Sound, "tap", AudioAction::Play},
      {3, AudioKind::Music, "theme", AudioAction::Stop},
  };
  EXPECT_EQ(heard, expected);
  std::vector<AudioEvent> taken;
  engine.audio.TakeEvents(taken);
  EXPECT_EQ(taken, expected);
  EXPECT_TRUE(engine.audio.Events().empty());
  EXPECT_STREQ(ToString(taken[0].kind), "music");
  EXPECT_STREQ(ToString(taken[2].what), "stop");
}

TEST_F(AudioTest, NewestOneShotsWinWhenEveryVoiceIsBusy) {
  for (int i = 0; i < Audio::kMaxOneShots; ++i) sfx.PlayOneShot(Constant("old", 0.01f, 100));
  sfx.PlayOneShot(Constant("new", 0.5f, 100));
  EXPECT_EQ(engine.audio.VoiceCount(), Audio::kMaxOneShots);
  // One old voice gave way, so the sum is the new 0.5 plus one fewer 0.01 than the limit; adding
  // that many floats rounds, hence the tolerance.
  EXPECT_NEAR(Mix(1)[0], 0.5f + 0.01f * (Audio::kMaxOneShots - 1), 1e-5);
}

TEST_F(AudioTest, DisabledOrDestroyedSourcesFallSilent) {
  sfx.PlayOneShot(Constant("tap", 0.5f, 100));
  sfx.SetEnabled(false);
  sfx.PlayOneShot(Constant("tap", 0.5f, 100));
  EXPECT_EQ(engine.audio.VoiceCount(), 0);
  EXPECT_EQ(engine.audio.Events().size(), 1u);
  sfx.SetEnabled(true);
  sfx.PlayOneShot(Constant("tap", 0.5f, 100));
  // After this the fixture's node, sfx and music refer to destroyed objects, so the rest of the
  // test may use only the engine.
  engine.scene.DestroyNow(node);
  EXPECT_EQ(engine.audio.VoiceCount(), 0);
  EXPECT_EQ(Mix(1), (std::vector<float>{0}));
}

TEST(HeadlessAudioTest, DevicePullsOneFrameOfSamplesEachFrame) {
  Engine engine;
  HeadlessLoop loop(engine, 1 / 60.f);
  loop.AttachDevices();
  auto* device = dynamic_cast<HeadlessAudio*>(engine.audio.Backend());
  ASSERT_NE(device, nullptr);
  EXPECT_TRUE(device->Started());
  EXPECT_EQ(device->SampleRate(), 44100);

  AudioSource& sfx = engine.scene.CreateNode("sfx").AddComponent<AudioSource>();
  sfx.SetClip(Constant("lose", 0.5f, AudioClip::kSampleRate / 2));  // half a second
  sfx.Play();
  EXPECT_EQ(loop.RunSeconds(0.5f), 30);
  // 44100 / 60 = 735 samples a frame, so 30 frames pull 22050, the clip's whole half second.
  EXPECT_EQ(device->FramesMixed(), 30 * 735);
  EXPECT_FLOAT_EQ(device->LastPeak(), 0.5f);
  EXPECT_FALSE(sfx.IsPlaying()) << "a clip ends when its samples have been heard";
  loop.RunFrame();
  EXPECT_EQ(device->LastPeak(), 0);
}

// A deferred clip that no one can hear is never made, yet it lasts as long
// as its samples would; the test's own engine (no device) counts as unheard,
// and a device that is heard makes the clip when it is played.
TEST(HeadlessAudioTest, UnheardDeferredClipKeepsTimeWithoutBeingMade) {
  Engine engine;
  HeadlessLoop loop(engine, 1 / 60.f);
  loop.AttachDevices();
  int made = 0;
  const auto clip = MakeDeferredAudioClip("lose", AudioClip::kSampleRate / 2, [&made] {
    ++made;
    return std::vector<float>(AudioClip::kSampleRate / 2, 0.5f);
  });
  AudioSource& sfx = engine.scene.CreateNode("sfx").AddComponent<AudioSource>();
  sfx.SetClip(clip);
  sfx.Play();
  // 0.4 s falls short of the clip's 0.5 s; the further 0.15 s brings the total to 0.55 s, just
  // past its end.
  loop.RunSeconds(0.4f);
  EXPECT_TRUE(sfx.IsPlaying());
  loop.RunSeconds(0.15f);
  EXPECT_FALSE(sfx.IsPlaying());
  EXPECT_EQ(made, 0);
  EXPECT_EQ(clip->Samples().size(), AudioClip::kSampleRate / 2u);
  EXPECT_EQ(clip->Samples()[0], 0.5f);
  EXPECT_EQ(made, 1) << "made once, when first asked";
}

// Pump pulls nothing, so the test calls Mix itself and can tell that the clip was made by the play
// and not by mixing.
struct HeardDevice final : AudioBackend {
  bool Open(int, int, std::string&) override { return true; }
  void Start() override {}
  void Pump(Audio&) override {}
};

TEST(HeadlessAudioTest, HeardDeviceMakesADeferredClipWhenItIsPlayed) {
  Engine engine;
  std::string error;
  ASSERT_TRUE(engine.audio.AttachBackend(std::make_unique<HeardDevice>(), error));
  bool made = false;
  const auto clip = MakeDeferredAudioClip("tap", 2, [&made] {
    made = true;
    return std::vector<float>{0.25f, 0.5f};
  });
  AudioSource& sfx = engine.scene.CreateNode("sfx").AddComponent<AudioSource>();
  engine.audio.SetChannels(1);
  sfx.PlayOneShot(clip);
  EXPECT_TRUE(made);
  std::vector<float> out(3);
  engine.audio.Mix(out.data(), 3);
  EXPECT_EQ(out, (std::vector<float>{0.25f, 0.5f, 0}));
}

// The window and the page attach their device after the game has started
// its music; the music and any effect still sounding are heard from it.
TEST(HeadlessAudioTest, DeviceHeardAfterVoicesStartedMakesTheirClips) {
  Engine engine;
  HeadlessLoop loop(engine, 1 / 60.f);
  // The inner lambda copies level because the samples are made long after this call has returned,
  // when a reference to the parameter would dangle.
  const auto deferred = [](const char* name, float level) {
    return MakeDeferredAudioClip(name, AudioClip::kSampleRate,
                                 [level] { return std::vector<float>(AudioClip::kSampleRate, level); });
  };
  SceneNode& node = engine.scene.CreateNode("audio");
  AudioSource& music = node.AddComponent<AudioSource>(AudioKind::Music);
  AudioSource& sfx = node.AddComponent<AudioSource>(AudioKind::Sound);
  music.SetClip(deferred("theme", 0.25f));
  music.SetLoop(true);
  music.Play();
  sfx.PlayOneShot(deferred("win", 0.5f));
  loop.RunFrames(3);

  std::string error;
  auto heard = std::make_unique<HeadlessAudio>(1 / 60.f, true);
  // Taken before the move: ownership passes to the engine's audio, but the device stays at the
  // same address, so its peak can still be read.
  const HeadlessAudio& device = *heard;
  ASSERT_TRUE(engine.audio.AttachBackend(std::move(heard), error));
  loop.RunFrame();
  EXPECT_FLOAT_EQ(device.LastPeak(), 0.75f) << "both voices sound";
  // Both clips last one second, so by now the effect has ended and the music has wrapped round.
  loop.RunSeconds(1.5f);
  EXPECT_FLOAT_EQ(device.LastPeak(), 0.25f) << "the music goes on looping";
}

TEST(HeadlessAudioTest, RefusesAFormatItCannotPlay) {
  HeadlessAudio device;
  std::string error;
  EXPECT_FALSE(device.Open(44100, 6, error));
  EXPECT_NE(error.find("6 channels"), std::string::npos);
}

}  // namespace
}  // namespace gf
