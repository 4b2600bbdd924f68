/*
 * Drives HitFlash and CellFade frame by frame on a headless engine and checks the colours and the
 * fade value they leave on two sprites, one white and one blue. The loop steps 1/60 s at a time,
 * so durations turn into frame counts, and a test that waits for an end runs a few frames past it.
 * Colours have to be set before the flash is built, since it returns to those it found then.
 */
#include "fx/HitFlash.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fx/CellFade.h"
#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessLoop.h"

namespace gf {
namespace {

constexpr float kFrame = 1 / 60.f;

class HitFlashTest : public ::testing::Test {
 protected:
  // Members initialise in declaration order, so the engine stays above the loop and the sprites
  // built from it.
  Engine engine;
  HeadlessLoop loop = HeadlessLoop::WithDevices(engine, kFrame);
  SpriteView& white = engine.scene.CreateNode("White").AddComponent<SpriteView>("tile");
  SpriteView& blue = engine.scene.CreateNode("Blue").AddComponent<SpriteView>("tile");

  void SetUp() override { blue.SetColor({0, 0, 1, 1}); }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) loop.RunFrame();
  }
  // Four legs of 0.12 s, out and back twice, make 0.48 s.
  HitFlash CellFlash() { return HitFlash({white, blue}, 0.12f, 2); }
};

TEST_F(HitFlashTest, SwingsToTheFlashColourAndBackTwice) {
  HitFlash flash = CellFlash();
  flash.Play();
  // Count the swings out to the flash colour (green below 0.4) and back
  // (green above 0.75) over the flash's 0.48 s.
  int swingsOut = 0;
  // Two limits instead of one: green wavering around a single value would count one swing several
  // times.
  bool out = false;
  float lowestGreen = 1;
  // 29 frames are 0.483 s, just past the end.
  for (int frame = 0; frame < 29; ++frame) {
    loop.RunFrame();
    const Rgba c = white.Color();
    EXPECT_EQ(c.r, 1);
    lowestGreen = std::min(lowestGreen, c.g);
    if (!out && c.g < 0.4f) {
      out = true;
      ++swingsOut;
    } else if (out && c.g > 0.75f) {
      out = false;
    }
  }
  EXPECT_EQ(swingsOut, 2);
  // A leg lasts 7.2 frames, so no frame need fall exactly on the peak.
  EXPECT_NEAR(lowestGreen, HitFlash::kDefaultFlashColor.g, 0.02f);
  EXPECT_TRUE(flash.IsPlaying() || white.Color() == Rgba::White());
  Frames(3);
  EXPECT_FALSE(flash.IsPlaying());
  EXPECT_EQ(white.Color(), Rgba::White());
  EXPECT_EQ(blue.Color(), (Rgba{0, 0, 1, 1}));
}

TEST_F(HitFlashTest, PlayingAgainRestartsFromTheCapturedColours) {
  HitFlash flash = CellFlash();
  flash.Play();
  Frames(5);
  // Without a visible change here, the check after the second Play would prove nothing.
  ASSERT_NE(white.Color(), Rgba::White());
  flash.Play();
  // No frame has run since Play, so Play itself put the colour back.
  EXPECT_EQ(white.Color(), Rgba::White());
  Frames(24);  // 0.4 s: the first flash would be over by now, the second is not
  EXPECT_TRUE(flash.IsPlaying());
  Frames(8);
  EXPECT_FALSE(flash.IsPlaying());
  EXPECT_EQ(white.Color(), Rgba::White());
}

TEST_F(HitFlashTest, ColoursCapturedAtConstructionComeBack) {
  HitFlash flash = CellFlash();
  white.SetColor({0.5f, 0.5f, 0.5f, 1});
  flash.Play();
  Frames(40);
  EXPECT_EQ(white.Color(), Rgba::White());

  white.SetColor({0.5f, 0.5f, 0.5f, 1});
  flash.Play();
  Frames(3);
  flash.Kill();
  EXPECT_FALSE(flash.IsPlaying());
  EXPECT_EQ(white.Color(), Rgba::White());
  EXPECT_EQ(blue.Color(), (Rgba{0, 0, 1, 1}));
}

TEST_F(HitFlashTest, AFlashOverNoSpritesNeverPlays) {
  HitFlash flash({}, 0.12f, 2);
  flash.Play();
  EXPECT_FALSE(flash.IsPlaying());
}

TEST_F(HitFlashTest, ASpriteDestroyedMidFlashEndsItSafely) {
  // Held by pointer so the flash can die while the engine keeps running frames.
  auto flash = std::make_unique<HitFlash>(std::vector<Ref<SpriteView>>{white, blue}, 0.12f, 2);
  flash->Play();
  Frames(2);
  engine.scene.DestroyNow(white.Node());
  Frames(2);
  EXPECT_FALSE(flash->IsPlaying());
  EXPECT_EQ(blue.Color(), (Rgba{0, 0, 1, 1}));
  flash->Play();
  flash.reset();  // dying mid-flash leaves no callback behind
  Frames(30);
  EXPECT_EQ(blue.Color(), (Rgba{0, 0, 1, 1}));
}

class CellFadeTest : public HitFlashTest {};

TEST_F(CellFadeTest, ASecondFadeReplacesTheFirstFromTheValueReached) {
  CellFade fade;
  fade.targetRenderer = white;
  fade.Init();
  EXPECT_EQ(white.GetFloat(CellFade::FadeAmountID, -1), 0);

  fade.FadeTo(0.59f, 0.3f);
  // Copied, so the first tween can still be asked about after the second FadeTo.
  const TweenHandle first = fade.fadeTween;
  fade.FadeTo(0.2f, 0.3f);
  EXPECT_FALSE(first.IsActive());
  Frames(20);
  EXPECT_FLOAT_EQ(fade.currentFade, 0.2f);
  EXPECT_FLOAT_EQ(white.GetFloat(CellFade::FadeAmountID), 0.2f);

  fade.FadeTo(0.59f, 0.3f);
  Frames(9);  // midway
  const float midway = fade.currentFade;
  EXPECT_GT(midway, 0.2f);
  EXPECT_LT(midway, 0.59f);
  fade.FadeTo(0, 0.4f);
  Frames(1);
  // A restart from the old goal of 0.59 would land above midway.
  EXPECT_LE(fade.currentFade, midway);  // carries on from where it was
  Frames(30);
  EXPECT_EQ(fade.currentFade, 0);
  EXPECT_EQ(white.GetFloat(CellFade::FadeAmountID, -1), 0);
}

TEST_F(CellFadeTest, SetFadeKeepsOtherPropertiesAndCurrentFade) {
  CellFade fade;
  fade.targetRenderer = white;
  white.SetFloat("_Other", 3);
  fade.SetFade(0.4f);
  EXPECT_EQ(white.GetFloat("_Other"), 3);
  EXPECT_FLOAT_EQ(white.GetFloat(CellFade::FadeAmountID), 0.4f);
  // SetFade writes to the sprite alone; currentFade keeps its initial 0.
  EXPECT_EQ(fade.currentFade, 0);
}

}  // namespace
}  // namespace gf
