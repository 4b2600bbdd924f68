/*
 * Plays small hand-made trays frame by frame to check when a level is lost and how the tray warns
 * of it. A removed cell that neither a form nor a buffer slot takes ends play inside the removal
 * call itself, while a buffer whose slots have all closed ends it about two real seconds later,
 * unless a slot is freed first. Other tests check which slot blinks, or whether the frame does.
 * The fixture's Remove runs one start-up frame and then hands the cell over, so checks right after
 * it see the tray before another frame has run.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/tray/TrayFixture.h"

namespace gf::testing {
namespace {

using LoseTest = TrayFixture;

TEST_F(LoseTest, ACellThatFitsNowhereLosesAtOnceAndShakesTheBuffer) {
  // The only form wants blue, so both reds below go to the two buffer slots.
  MakeTray({MakeForm({{kBlue}})}, 2);
  Remove(kRed);
  Remove(kRed);  // the last slot is claimed, its sand still flying
  ASSERT_FALSE(Buffer(1).IsClosed());
  // Play is already over when Remove returns; no frame runs between this call and the checks.
  Cell& lost = Remove(kGreen);
  EXPECT_FALSE(game->IsGame());
  EXPECT_TRUE(Buffer(0).OccupiedCell() != &lost && Buffer(1).OccupiedCell() != &lost);
  EXPECT_TRUE(lost.sandParticle->scatterOnArrival);
  EXPECT_EQ(lost.sandParticle->target.Get(), &Buffer(1).Node());

  // The shake is horizontal, at most 0.13 either way, and settles back.
  SceneNode& buffer = *Tray().bufferRoot;
  const Vec3 rest = buffer.LocalPosition();
  float widest = 0;
  // Sixty frames of 1/60 s sample one second of the shake. The lower bound below proves that it
  // moved at all, and the upper one leaves a little room for float rounding.
  for (int i = 0; i < 60; ++i) {
    Frames(1);
    widest = std::max(widest, std::abs(buffer.LocalPosition().x - rest.x));
    EXPECT_FLOAT_EQ(buffer.LocalPosition().y, rest.y);
  }
  EXPECT_GT(widest, 0.03f);
  EXPECT_LE(widest, 0.13f + 1e-4f);
  Seconds(4.5f);
  EXPECT_EQ(buffer.LocalPosition(), rest);

  // The cell stops where its first grain reached the slot, never placed.
  EXPECT_FALSE(lost.Enabled());
  EXPECT_NE(lost.Node().Parent(), &Buffer(1).Node());
}

TEST_F(LoseTest, AFullClosedBufferLosesTwoSecondsAfterItsLastPlacement) {
  MakeTray({MakeForm({{kBlue}})}, 2);
  Remove(kRed);
  Remove(kYellow);
  // RunUntil returns the frames it ran, which may be 0, or -1 when its limit runs out, so a result
  // of at least 0 means the condition came true.
  ASSERT_GE(RunUntil([&] { return Buffer(0).IsClosed() && Buffer(1).IsClosed(); }), 0);
  const double closed = engine.clock.realtime;
  ASSERT_GE(RunUntil([&] { return !game->IsGame(); }, 300), 0);
  // The condition is seen only between frames, hence the tolerance of one and a half frames, 0.025
  // s.
  EXPECT_NEAR(engine.clock.realtime - closed, 2.0, 1.5 * kDt);
}

TEST_F(LoseTest, TheDelayedLossComesDuringAPauseToo) {
  MakeTray({MakeForm({{kBlue}})}, 1);
  Remove(kRed);
  ASSERT_GE(RunUntilClosed(Buffer(0)), 0);
  const double closed = engine.clock.realtime;
  // Game time stands still from here, so the loss can come only if its delay counts real time.
  engine.clock.timeScale = 0;
  ASSERT_GE(RunUntil([&] { return !game->IsGame(); }, 300), 0);
  EXPECT_NEAR(engine.clock.realtime - closed, 2.0, 1.5 * kDt);
}

TEST_F(LoseTest, AReplacementThatTakesABufferedCellAvertsTheDelayedLoss) {
  // One form is shown at a time: blue is in play and red waits in the queue.
  MakeTray({MakeForm({{kBlue}}), MakeForm({{kRed}})}, 1, 1);
  Remove(kRed);  // buffered: no shown form takes red yet
  ASSERT_GE(RunUntilClosed(Buffer(0)), 0);
  const double closed = engine.clock.realtime;
  // The blue form fills at once, completes, and its replacement takes the
  // red cell 1.38 s after the lid, before the 2 s check.
  LandAtOnce();
  // MakeCell reads the sand settings when Remove runs, so they had to be changed first. Standing
  // on the form's own slot, the cell has no way to fly.
  Remove(kBlue, AtSlot(*Form(0).slots[0]));
  ASSERT_GE(RunUntil([&] { return Buffer(0).IsFree(); }), 0);
  EXPECT_LT(engine.clock.realtime - closed, 2.0);
  // 1.38 s and one more second pass the two-second mark, so a loss still pending would have come
  // by now.
  Seconds(1);
  EXPECT_TRUE(game->IsGame());
}

TEST_F(LoseTest, ALevelWithoutBufferSlotsStillLosesSafely) {
  MakeTray({MakeForm({{kBlue}})}, 0);
  EXPECT_TRUE(Tray().IsBufferBlinking());  // nothing free from the start
  Cell& lost = Remove(kRed);
  EXPECT_FALSE(game->IsGame());
  // With no slot to aim at, the sand flies to the buffer's root node instead.
  EXPECT_EQ(lost.sandParticle->target.Get(), Tray().bufferRoot.Get());
  Seconds(5);  // the scattered sand plays out
}

struct BlinkCase {
  int slots;
  int filled;
  int blinkingSlot;  // -1: none
  bool frameBlinks;
};

std::string Name(const BlinkCase& c) {
  // Serves both the failure print and the test names: {3, 2, 2, false} gives 2Of3Filled. Two cases
  // may not share both counts, since gtest wants unique names.
  return std::to_string(c.filled) + "Of" + std::to_string(c.slots) + "Filled";
}

void PrintTo(const BlinkCase& c, std::ostream* os) { *os << Name(c); }

class BufferBlinkTest : public TrayFixture, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BufferBlinkTest, TheLastFreeSlotOrElseTheFrameBlinks) {
  MakeTray({MakeForm({{kBlue}})}, GetParam().slots);
  // Reds find no form here and claim slots from the left: with 3 slots and 2 filled, slots 0 and 1
  // are taken and slot 2 must blink.
  for (int i = 0; i < GetParam().filled; ++i) Remove(kRed);
  for (int i = 0; i < GetParam().slots; ++i)
    EXPECT_EQ(Buffer(static_cast<size_t>(i)).IsBlinking(), i == GetParam().blinkingSlot) << i;
  EXPECT_EQ(Tray().IsBufferBlinking(), GetParam().frameBlinks);
}

INSTANTIATE_TEST_SUITE_P(Blinks, BufferBlinkTest,
                         ::testing::Values(BlinkCase{3, 0, -1, false}, BlinkCase{3, 2, 2, false},
                                           BlinkCase{3, 3, -1, true}, BlinkCase{1, 0, 0, false},
                                           BlinkCase{0, 0, -1, true}),
                         [](const auto& info) { return Name(info.param); });

TEST_F(LoseTest, ARefillStopsTheFrameBlinkAndWhitensItAtOnce) {
  MakeTray({MakeForm({{kBlue}}), MakeForm({{kRed}})}, 2, 1);
  Remove(kRed);
  Remove(kYellow);
  ASSERT_TRUE(Tray().IsBufferBlinking());
  // Lets the blink take the tint off white, so that the white seen after the refill is a real
  // change.
  Frames(10);
  SpriteView& frame = *Tray().bufferRenderer;
  EXPECT_NE(frame.Color(), Rgba::White());
  // The red form is brought in and the refill asked for by hand, with no frame in between, so the
  // results below must come from these calls alone.
  Tray().SpawnNextForm(false);
  Tray().TryRefillFromBuffer();
  EXPECT_FALSE(Tray().IsBufferBlinking());
  EXPECT_EQ(frame.Color(), Rgba::White());
  EXPECT_TRUE(Buffer(0).IsFree());
  EXPECT_TRUE(Buffer(0).IsBlinking());  // the one free slot
  EXPECT_FALSE(Buffer(1).IsBlinking());
}

TEST_F(LoseTest, StartBlinkKeepsARunningBlinkAndStopBlinkWhitensAnyway) {
  MakeTray({MakeForm({{kBlue}})}, 2);
  SlotView& slot = Buffer(0);
  slot.StartBlink();
  // A second StartBlink that made a new tween would leave a different handle in the slot.
  const TweenHandle running = slot.blinkTween;
  Frames(5);
  slot.StartBlink();
  EXPECT_EQ(slot.blinkTween, running);
  slot.StopBlink();
  EXPECT_FALSE(slot.IsBlinking());
  // The blink is over by now, so only a reset that does not depend on a running blink can turn
  // this tint white.
  slot.spriteRenderer->SetColor({0, 0, 0, 0.5f});
  slot.StopBlink();
  EXPECT_EQ(slot.spriteRenderer->Color(), Rgba::White());
}

}  // namespace
}  // namespace gf::testing
