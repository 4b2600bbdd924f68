/*
 * Judges the synthesized clips by measuring their samples, so loudness, length and repeatability
 * come down to numbers. The tests read one shared bank through Bank(). Effects() flattens its
 * short sounds into one list for the tests that loop over them, while the music loop has a test of
 * its own. Peak and Rms reduce a stretch of samples to a level.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "app/SoundSynth.h"

namespace gf {
namespace {

const SoundBank& Bank() { return SoundSynth::SharedBank(); }

float Peak(const std::vector<float>& s, size_t from = 0, size_t to = SIZE_MAX) {
  float peak = 0;
  for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::abs(s[i]));
  return peak;
}

// Unlike Peak, this does not clamp its range: the caller must keep from < to <= s.size(), and an
// empty range would give 0 / 0, a NaN.
float Rms(const std::vector<float>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += double(s[i]) * s[i];
  return static_cast<float>(std::sqrt(sum / double(to - from)));
}

std::vector<AudioClipRef> Effects() {
  const SoundBank& b = Bank();
  std::vector<AudioClipRef> all = b.tapSounds;
  for (const auto& c : {b.moveSound, b.sandSound, b.winSound, b.loseSound}) all.push_back(c);
  all.insert(all.end(), b.slotTopSounds.begin(), b.slotTopSounds.end());
  all.insert(all.end(), b.priseSounds.begin(), b.priseSounds.end());
  return all;
}

TEST(SoundSynthTest, EffectsAreShortCleanAndNamedForWhatTheyMark) {
  const SoundBank& b = Bank();
  EXPECT_GE(b.tapSounds.size(), 3u);
  EXPECT_GE(b.slotTopSounds.size(), 1u);
  EXPECT_GE(b.priseSounds.size(), 2u);
  std::set<std::string> names;
  for (const AudioClipRef& clip : Effects()) {
    ASSERT_TRUE(clip);
    names.insert(clip->Name());
    const auto& s = clip->Samples();
    EXPECT_EQ(s.size(), static_cast<size_t>(clip->FrameCount())) << clip->Name() << " is as long as it said";
    EXPECT_GT(clip->Duration(), 0.05f) << clip->Name();
    EXPECT_LT(clip->Duration(), 2.0f) << clip->Name();
    // Peak cannot stand in for this check: std::max keeps the old peak when compared with a NaN,
    // so a NaN sample would pass the level limits.
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return std::isfinite(v); })) << clip->Name();
    EXPECT_GT(Peak(s), 0.2f) << clip->Name() << " is audible";
    EXPECT_LE(Peak(s), 0.8f) << clip->Name() << " leaves headroom for overlaps";
    EXPECT_LT(std::abs(s.front()), 0.01f) << clip->Name() << " starts without a click";
    EXPECT_LT(std::abs(s.back()), 0.01f) << clip->Name() << " ends without a click";
  }
  // Variants share a name and collapse in the set; a missing name fails as much as an extra one.
  EXPECT_EQ(names, (std::set<std::string>{"tap", "move", "sand", "win", "lose", "slotTop", "prise"}));
}

TEST(SoundSynthTest, VariantsAndEffectsDifferFromEachOther) {
  const std::vector<AudioClipRef> all = Effects();
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_NE(all[i]->Samples(), all[j]->Samples()) << all[i]->Name() << " " << i << " vs " << j;
}

TEST(SoundSynthTest, MusicIsASeamlessSixteenBarLoopThatNeverDropsOut) {
  const AudioClipRef& music = Bank().gameplayMusic;
  ASSERT_TRUE(music);
  const auto& s = music->Samples();
  EXPECT_EQ(music->FrameCount(), SoundSynth::kMusicSamples);
  // 16 bars of 4 beats at 90 beats a minute: 64 * 60 / 90 = 42.667 seconds.
  EXPECT_NEAR(music->Duration(), 16 * 4 * 60.0f / 90, 1e-3f);
  EXPECT_LE(Peak(s), 0.6f) << "music sits under the effects";

  // The jump from the last sample back to the first is no bigger than the
  // steps inside the loop.
  float largestStep = 0;
  for (size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
  EXPECT_GT(std::abs(s.front()), 0.0f) << "tails of the last bar sound at the start";

  // Integer division: samples left over after the last whole bar are not measured.
  const size_t bar = s.size() / SoundSynth::kMusicBars;
  for (size_t b = 0; b < SoundSynth::kMusicBars; ++b) {
    const float rms = Rms(s, b * bar, (b + 1) * bar);
    EXPECT_GT(rms, 0.03f) << "bar " << b + 1;
    EXPECT_LT(rms, 0.3f) << "bar " << b + 1;
  }
}

TEST(SoundSynthTest, SameClipsOnEveryRun) {
  // Samples must match exactly, with no tolerance for rounding.
  EXPECT_EQ(SoundSynth::SandSound()->Samples(), Bank().sandSound->Samples());
  EXPECT_EQ(SoundSynth::TapSounds()[1]->Samples(), Bank().tapSounds[1]->Samples());
}

}  // namespace
}  // namespace gf
