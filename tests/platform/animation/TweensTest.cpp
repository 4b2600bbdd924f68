// Sections, each opening with a "// ---- " line:
//   Start, kill and targets  when start values are read, kills, destroyed targets
//   Loops and time scale     yoyo and restart loops, paused time
//   Sequences                append, join, intervals, callbacks and sequence loops
//   Eases and shakes         ease curves, position shakes
//   Callbacks and handles    changes made from callbacks, stale handles, bad additions

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/scene/SceneNode.h"
#include "platform/render/SpriteView.h"

namespace gf {
namespace {

// Gives the tests a whole engine but lets them drive time in two ways. Engine::RunFrame goes
// through the clock and so obeys timeScale, while Tweens::Update steps the tweens directly with
// exact times. The first update after a tween is made counts as the frame it was made in and adds
// no progress, so the tests spend one step on it before measuring.
class TweensTest : public ::testing::Test {
 protected:
  // A float tween over `value`, linear unless told otherwise.
  TweenHandle Float(float end, float duration, Ease ease = Ease::Linear) {
    // The getter and setter work on the fixture's one `value`, so two live tweens from this helper
    // would write over each other.
    return tweens.To([this] { return value; }, [this](float v) { value = v; }, end, duration).SetEase(ease);
  }
  void Frames(int count, float dt) {
    // Both time arguments get the same step, so scaled and unscaled tweens advance alike here.
    for (int i = 0; i < count; ++i) tweens.Update(dt, dt);
  }

  Engine engine;
  // Refers to the engine's own tweens, so handles made through it are also advanced by
  // engine.RunFrame.
  Tweens& tweens = engine.tweens;
  float value = 0;
  std::vector<std::string> events;
};

// ---- Start, kill and targets ----------------------------------------

TEST_F(TweensTest, StartValueIsReadAtTheFirstUpdateInTheNextFrame) {
  TweenHandle t = Float(10, 1);
  value = 2;  // set after the call, before the frame: the tween starts here
  engine.RunFrame(0.1f);
  EXPECT_EQ(value, 2) << "a tween made before this frame's tween phase must not move in it";
  value = 4;
  engine.RunFrame(0.5f);
  // The start is the 4 set just before this frame, not the 2 or the original 0: 4 + 6 * 0.5 = 7.
  // The earlier 0.1 s is not counted.
  EXPECT_FLOAT_EQ(value, 4 + (10 - 4) * 0.5f);
  engine.RunFrame(0.5f);
  EXPECT_EQ(value, 10);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweensTest, DelayPostponesTheReadingOfTheStartValue) {
  Float(10, 1).SetDelay(0.5f);
  Frames(1, 0.1f);  // the frame it was made in
  // Brings the counted delay to 0.4 s, one step short of the 0.5 s needed.
  Frames(4, 0.1f);
  EXPECT_EQ(value, 0);
  value = 6;
  Frames(1, 0.1f);  // 0.5 s of delay now over: start read here, no progress yet
  EXPECT_FLOAT_EQ(value, 6);
  Frames(5, 0.1f);
  // Half of the one-second duration has passed since the start was read at 6, so the value is 6 +
  // 4 * 0.5 = 8.
  EXPECT_FLOAT_EQ(value, 8);
}

TEST_F(TweensTest, KillRunsTheKillCallbackAndCompletionRunsOnlyTheCompletion) {
  TweenHandle killed = Float(1, 1)
                           .OnComplete([this] { events.push_back("killed:complete"); })
                           .OnKill([this] { events.push_back("killed:kill"); });
  TweenHandle finished = tweens.To([] { return 0.0f; }, [](float) {}, 1, 0.2f)
                             .OnComplete([this] { events.push_back("finished:complete"); })
                             .OnKill([this] { events.push_back("finished:kill"); });
  TweenHandle call = tweens.DelayedCall(0.1f, [this] { events.push_back("call"); });
  // The first step is the creation frame, so only 0.05 s is counted and the 0.1 s call has not
  // fired when it is killed.
  Frames(2, 0.05f);
  killed.Kill();
  call.Kill();
  killed.Kill();  // twice is harmless
  EXPECT_FALSE(killed.IsActive());
  EXPECT_FALSE(call.IsActive());
  EXPECT_TRUE(finished.IsActive());
  Frames(10, 0.05f);
  // The killed call leaves no event, the second Kill adds no second "killed:kill", and the
  // finished tween reports completion without its kill callback.
  EXPECT_EQ(events, (std::vector<std::string>{"killed:kill", "finished:complete"}));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, KillAllAndKillByTargetStopWithoutCompleting) {
  SceneNode& a = engine.scene.CreateNode("a");
  SceneNode& b = engine.scene.CreateNode("b");
  tweens.MoveLocalX(a, 5, 1).OnComplete([this] { events.push_back("a:complete"); });
  tweens.ScaleTo(a, 2.0f, 1);
  // The MoveLocalY tween starts out as a tween of its own and is taken over by the sequence, so
  // its target is reachable only through the sequence that holds it.
  TweenHandle seq = tweens.Sequence().Append(tweens.MoveLocalY(a, 3, 1)).OnKill([this] { events.push_back("seq:kill"); });
  TweenHandle onB = tweens.MoveLocalX(b, 5, 1);
  TweenHandle free = tweens.DelayedCall(2, [this] { events.push_back("call"); });
  Frames(3, 0.1f);
  // Two tweens on a, the sequence, the tween on b and the delayed call make 5. The tween inside
  // the sequence is not counted separately.
  EXPECT_EQ(tweens.ActiveCount(), 5);

  EXPECT_EQ(tweens.Kill(&a), 3) << "two tweens on a, and the sequence holding a third";
  EXPECT_EQ(events, std::vector<std::string>{"seq:kill"});
  EXPECT_FALSE(seq.IsActive());
  const Vec3 aStopped = a.LocalPosition();
  EXPECT_TRUE(onB.IsActive());
  Frames(3, 0.1f);
  EXPECT_EQ(a.LocalPosition(), aStopped);
  EXPECT_GT(b.LocalPosition().x, 0);

  tweens.KillAll();
  EXPECT_FALSE(onB.IsActive());
  EXPECT_FALSE(free.IsActive());
  Frames(10, 0.1f);
  EXPECT_EQ(events, std::vector<std::string>{"seq:kill"});
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, DestroyedTargetKillsTheTweenAndTheSequenceHoldingIt) {
  SceneNode& node = engine.scene.CreateNode("moved");
  SceneNode& praise = engine.scene.CreateNode("praise");
  // The sprite is a component of praise, so destroying that node takes away the targets of both
  // the scale and the later fade.
  SpriteView& sprite = praise.AddComponent<SpriteView>();
  TweenHandle move = tweens.MoveLocalPosition(node, {4, 4, 0}, 1).OnKill([this] { events.push_back("move:kill"); });
  TweenHandle seq = tweens.Sequence()
                        .Append(tweens.ScaleTo(praise, 1.3f, 0.2f))
                        .AppendInterval(0.5f)
                        .Append(tweens.FadeTo(sprite, 0, 0.2f))
                        .AppendCallback([this] { events.push_back("seq:end callback"); })
                        .OnComplete([this] { events.push_back("seq:complete"); })
                        .OnKill([this] { events.push_back("seq:kill"); });
  Frames(3, 0.1f);
  engine.scene.DestroyNow(node);
  engine.scene.DestroyNow(praise);  // destroyed while the sequence waits in its interval
  Frames(20, 0.1f);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(seq.IsActive());
  // Neither the end callback nor OnComplete may appear: a lost target ends the whole sequence as a
  // kill, even though the missing node is not being animated at that moment.
  EXPECT_EQ(events, (std::vector<std::string>{"move:kill", "seq:kill"}));
}

TEST_F(TweensTest, CallbackDestroyingATargetStopsTheRestOfTheStep) {
  SceneNode& node = engine.scene.CreateNode("form");
  TweenHandle seq = tweens.Sequence()
                        .AppendCallback([&] { engine.scene.DestroyNow(node); })
                        .Append(tweens.MoveLocalY(node, 8, 0.3f))
                        .OnKill([this] { events.push_back("kill"); });
  // The first step is the creation frame. The second covers 0.5 s, more than the callback at 0 and
  // the 0.3 s move together, so the target must be checked again after the callback; otherwise the
  // move would write to a destroyed node.
  Frames(2, 0.5f);  // one step runs the callback and would reach the move
  EXPECT_FALSE(seq.IsActive());
  EXPECT_EQ(events, std::vector<std::string>{"kill"});
}

// ---- Loops and time scale -------------------------------------------

TEST_F(TweensTest, EvenYoyoLoopsEndExactlyOnTheStartColour) {
  SceneNode& node = engine.scene.CreateNode("cell");
  SpriteView& sprite = node.AddComponent<SpriteView>();
  const Rgba start(0.3f, 0.7f, 0.9f, 1);
  const Rgba flash(1, 0.35f, 0.35f, 1);
  sprite.SetColor(start);
  int completions = 0;
  // Each loop reverses the one before, so an even count ends on the start colour and an odd one
  // would end on the flash. Completion is counted once for the whole run, not once per loop.
  tweens.ColorTo(sprite, flash, 0.12f).SetLoops(4, LoopType::Yoyo).OnComplete([&] { ++completions; });
  // A zero-length step uses up the creation frame, so the steps after it are measured exactly from
  // the tween's start.
  tweens.Update(0, 0);
  tweens.Update(0.12f, 0.12f);
  EXPECT_EQ(sprite.Color(), flash);
  tweens.Update(0.12f, 0.12f);
  // Compared without tolerance: the loop ends must land on the stored colours themselves, not on
  // an interpolated value that is nearly equal.
  EXPECT_EQ(sprite.Color(), start);
  for (int i = 0; i < 40; ++i) tweens.Update(0.0137f, 0.0137f);  // uneven steps past the end
  EXPECT_EQ(sprite.Color(), start);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, RestartLoopsJumpBackAndEndlessLoopsNeverComplete) {
  TweenHandle t = Float(10, 1).SetLoops(-1, LoopType::Restart).OnComplete([this] { events.push_back("complete"); });
  Frames(1, 0.25f);
  // Time past the end of a loop carries over: 1.25 s into one-second loops is 0.25 s into the
  // second, which gives 2.5 on the way from 0 to 10.
  Frames(1, 1.25f);  // into the second loop
  EXPECT_FLOAT_EQ(value, 2.5f);
  // Another 100 s of loops, with neither an end nor a completion callback.
  Frames(400, 0.25f);
  EXPECT_TRUE(t.IsActive());
  EXPECT_TRUE(events.empty());
}

TEST_F(TweensTest, AtTimeScaleZeroOnlyUnscaledTweensAndCallsRun) {
  float scaled = 0, unscaled = 0;
  tweens.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1, 1);
  tweens.To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1, 1).SetUpdate(true);
  tweens.DelayedCall(0.2f, [this] { events.push_back("real-time call"); }, true);
  tweens.DelayedCall(0.2f, [this] { events.push_back("game-time call"); });
  TweenHandle seq = tweens.Sequence().AppendInterval(0.2f).AppendCallback([this] { events.push_back("real-time sequence"); });
  // Set on the sequence as a whole, so its interval and callback run on unscaled time together.
  seq.SetUpdate(true);
  engine.clock.timeScale = 0;
  // One creation frame plus 11 * 0.1 = 1.1 s of real time, enough for the one-second unscaled
  // tween to finish while the scaled one has not moved.
  for (int i = 0; i < 12; ++i) engine.RunFrame(0.1f);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"real-time call", "real-time sequence"}));
  engine.clock.timeScale = 1;
  // The time spent paused does not count towards the scaled call; these three frames give it 0.3
  // s, past its 0.2 s delay.
  for (int i = 0; i < 3; ++i) engine.RunFrame(0.1f);
  EXPECT_EQ(events.back(), "game-time call");
  EXPECT_GT(scaled, 0);
}

// ---- Sequences ------------------------------------------------------

TEST_F(TweensTest, SequenceAppendJoinIntervalAndCallbacksFireAtTheirTimes) {
  float a = 0, b = 0, c = 0;
  double now = 0;
  // Labels an event with the end of the step it fired in, in hundredths of a second. Rounding
  // keeps floating-point error out of the text, and `now` has to be set before each Update for the
  // label to be right.
  auto note = [&](const char* what) { events.push_back(std::string(what) + "@" + std::to_string(std::lround(now * 100))); };
  TweenHandle seq = tweens.Sequence();
  seq.Append(tweens.To([&] { return a; }, [&](float v) { a = v; }, 1, 0.25f))
      .Join(tweens.To([&] { return b; }, [&](float v) { b = v; }, 1, 0.15f).OnComplete([&] { note("b done"); }))
      .AppendCallback([&] { note("c1"); })
      .AppendInterval(0.5f)
      .AppendCallback([&] { note("c2"); })
      .Append(tweens.To([&] { return c; }, [&](float v) { c = v; }, 1, 0.3f))
      .InsertCallback(0.1f, [&] { note("c0"); })
      .OnComplete([&] { note("complete"); });
  // 0.25 + 0.5 + 0.3 = 1.05. The joined 0.15 s tween starts together with the first one and fits
  // inside it, and InsertCallback places c0 at an absolute 0.1 s, so neither adds length.
  EXPECT_FLOAT_EQ(seq.Duration(), 1.05f);
  tweens.Update(0, 0);  // the frame it was made in
  c = 0.5f;             // the last tween reads its start when reached, not before
  for (int i = 1; i <= 30; ++i) {
    now = i * 0.05;
    tweens.Update(0.05f, 0.05f);
    if (i == 3) {
      EXPECT_EQ(b, 1) << "joined tween runs alongside the appended one";
      EXPECT_LT(a, 1);
    }
    // Step 18 is 0.9 s, halfway through the last tween, which runs from 0.75 to 1.05. It starts
    // from the 0.5 written above, so with the default ease at 0.75 the value is 0.875.
    if (i == 18) {
      EXPECT_FLOAT_EQ(c, 0.5f + 0.5f * Evaluate(kDefaultEase, 0.5f));
    }
  }
  EXPECT_EQ(events, (std::vector<std::string>{"c0@10", "b done@15", "c1@25", "c2@75", "complete@105"}));
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweensTest, SequenceLoopsReplayTweensFromTheirFirstStartAndCallbacksOncePerPass) {
  SceneNode& hand = engine.scene.CreateNode("hand");
  int bursts = 0, ends = 0;
  TweenHandle seq = tweens.Sequence()
                        .Append(tweens.ScaleTo(hand, 0.8f, 0.25f))
                        .AppendCallback([&] { ++bursts; })
                        .Append(tweens.ScaleTo(hand, 1.0f, 0.25f))
                        .AppendInterval(0.5f)
                        .AppendCallback([&] { ++ends; })
                        .SetLoops(3, LoopType::Restart)
                        .OnComplete([this] { events.push_back("complete"); });
  tweens.Update(0, 0);
  // A pass lasts 0.25 + 0.25 + 0.5 = 1 s, so 1.1 s is 0.1 s into the second pass: before its burst
  // at 0.25 s but after the first pass's end callback.
  for (int i = 0; i < 11; ++i) tweens.Update(0.1f, 0.1f);  // 1.1 s: into the second pass
  EXPECT_EQ(bursts, 1);
  EXPECT_EQ(ends, 1);
  // 0.1 s of a 0.25 s tween is 0.4 of the way. The replay starts from the scale 1 first read, and
  // the default ease gives 0.64 there, so x is 1 - 0.2 * 0.64 = 0.872.
  EXPECT_FLOAT_EQ(hand.LocalScale().x, 1 + (0.8f - 1) * Evaluate(kDefaultEase, 0.4f));
  for (int i = 0; i < 30; ++i) tweens.Update(0.1f, 0.1f);
  // The end callback sits exactly on the boundary between passes, so these counts also show that
  // it is neither skipped nor run twice when the sequence wraps.
  EXPECT_EQ(bursts, 3);
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(hand.LocalScale(), Vec3(1, 1, 1));
  EXPECT_EQ(events, std::vector<std::string>{"complete"});
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweensTest, JoinedYoyoTweensInASequenceFlashAndRestore) {
  SceneNode& node = engine.scene.CreateNode("cell");
  SpriteView& top = node.AddComponent<SpriteView>();
  SpriteView& side = node.AddComponent<SpriteView>();
  const Rgba flash(1, 0.35f, 0.35f, 1);
  TweenHandle seq = tweens.Sequence();
  // Joining to an empty sequence places the tween at time 0, so both flashes run side by side.
  seq.Join(tweens.ColorTo(top, flash, 0.12f).SetLoops(4, LoopType::Yoyo));
  seq.Join(tweens.ColorTo(side, flash, 0.12f).SetLoops(4, LoopType::Yoyo));
  seq.OnComplete([this] { events.push_back("complete"); });
  // A looping child takes up all its loops, 4 * 0.12 s, and the second one runs alongside without
  // adding to that.
  EXPECT_FLOAT_EQ(seq.Duration(), 0.48f);
  tweens.Update(0, 0);
  tweens.Update(0.12f, 0.12f);
  EXPECT_EQ(top.Color(), flash);
  EXPECT_EQ(side.Color(), flash);
  for (int i = 0; i < 30; ++i) tweens.Update(1 / 60.0f, 1 / 60.0f);
  // White is the colour the untouched sprites began with, and the even loop count brings them back
  // to it exactly.
  EXPECT_EQ(top.Color(), Rgba::White());
  EXPECT_EQ(side.Color(), Rgba::White());
  EXPECT_EQ(events, std::vector<std::string>{"complete"});
}

// ---- Eases and shakes -----------------------------------------------

TEST_F(TweensTest, EasesStartAtZeroEndAtOneAndHaveTheirMidpoints) {
  struct Case {
    Ease ease;
    float mid;
  };
  // Expected values at t = 0.5. The back eases are written out as their cubic and square terms:
  // OutBack gives about 1.088 and InBack about -0.088, so both leave the range 0 to 1.
  const Case cases[] = {
      {Ease::Linear, 0.5f},
      {Ease::InQuad, 0.25f},
      {Ease::OutQuad, 0.75f},
      {Ease::InOutQuad, 0.5f},
      {Ease::InCubic, 0.125f},
      {Ease::OutCubic, 0.875f},
      {Ease::InOutCubic, 0.5f},
      {Ease::InSine, 1 - std::sqrt(0.5f)},
      {Ease::OutSine, std::sqrt(0.5f)},
      {Ease::InOutSine, 0.5f},
      {Ease::OutBack, 1 + 2.70158f * -0.125f + 1.70158f * 0.25f},
      {Ease::InBack, 2.70158f * 0.125f - 1.70158f * 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    // The ends are exact rather than near, since tweens are expected to finish on their end value
    // without a rounding remainder.
    EXPECT_EQ(Evaluate(c.ease, 0), 0);
    EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.mid, 1e-6);
    EXPECT_EQ(Evaluate(c.ease, 1), 1);
    EXPECT_EQ(Evaluate(c.ease, 2), 1) << "clamped";
  }
  // Other tests compute their expected values through kDefaultEase and would follow a change
  // unnoticed; this line pins it.
  EXPECT_EQ(kDefaultEase, Ease::OutQuad);
  EXPECT_GT(Evaluate(Ease::OutBack, 0.8f), 1) << "overshoots before settling";
}

TEST_F(TweensTest, ShakeReversesEachTimeStaysWithinStrengthAndReturnsHome) {
  SceneNode& buffer = engine.scene.CreateNode("buffer");
  buffer.SetLocalPosition({2, -3, 0});
  tweens.ShakePosition(buffer, 5, {0.13f, 0, 0}, 10, 0, false, true);
  tweens.Update(0, 0);
  int reversals = 0;
  float lastSide = 0, maxOffset = 0;
  // 320 steps of 1/60 s are about 5.3 s, so the loop runs past the 5 s shake and the checks after
  // it see the node at rest.
  for (int i = 0; i < 320; ++i) {
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    const Vec3 p = buffer.LocalPosition();
    ASSERT_EQ(p.y, -3);
    ASSERT_EQ(p.z, 0);
    const float offset = p.x - 2;
    // The offset is found by subtracting the home position 2 in float, so a small tolerance covers
    // the rounding.
    ASSERT_LE(std::fabs(offset), 0.13f + 1e-5f);
    maxOffset = std::max(maxOffset, std::fabs(offset));
    // Offsets within 0.0001 of home count as no side, and lastSide keeps its value through them.
    // Rounding noise around home is therefore not taken for a reversal, while a real crossing
    // still counts once.
    const float side = offset > 1e-4f ? 1 : offset < -1e-4f ? -1 : 0;
    if (side != 0 && lastSide != 0 && side != lastSide) ++reversals;
    if (side != 0) lastSide = side;
  }
  EXPECT_GT(reversals, 30) << "50 shakes, each the reverse of the one before";
  EXPECT_GT(maxOffset, 0.1f);
  EXPECT_EQ(buffer.LocalPosition(), Vec3(2, -3, 0));
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, RandomShakeStaysWithinStrengthOnEveryAxis) {
  SceneNode& node = engine.scene.CreateNode("n");
  tweens.ShakePosition(node, 1, {0.2f, 0.1f, 0}, 20, 90, false, false);
  for (int i = 0; i < 80; ++i) {
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    const Vec3 p = node.LocalPosition();
    // The limits hold for whatever directions are drawn, so the test needs no fixed random seed.
    ASSERT_LE(std::fabs(p.x), 0.2f + 1e-5f);
    ASSERT_LE(std::fabs(p.y), 0.1f + 1e-5f);
  }
  EXPECT_EQ(node.LocalPosition(), Vec3());
}

// ---- Callbacks and handles ------------------------------------------

TEST_F(TweensTest, CallbacksMayKillThemselvesOthersOrEverythingMidUpdate) {
  int selfUpdates = 0, selfKills = 0, laterUpdates = 0;
  TweenHandle self;
  // The callback captures `self` by reference because the handle is assigned only after the lambda
  // has been built; a copy would hold the empty handle and kill nothing.
  self = Float(1, 1).OnUpdate([&] {
    ++selfUpdates;
    self.Kill();
  });
  self.OnKill([&] { ++selfKills; });
  // Made before `later`, and due within the same 0.1 s step, so its KillAll runs while the update
  // still has `later` ahead of it.
  TweenHandle killer = tweens.DelayedCall(0.05f, [&] { tweens.KillAll(); });
  TweenHandle later = tweens.To([] { return 0.0f; }, [&](float) { ++laterUpdates; }, 1, 1);
  tweens.Update(0, 0);
  tweens.Update(0.1f, 0.1f);
  EXPECT_EQ(selfUpdates, 1);
  EXPECT_EQ(selfKills, 1);
  EXPECT_EQ(laterUpdates, 0) << "killed by an earlier callback of the same update";
  EXPECT_FALSE(later.IsActive());
  EXPECT_FALSE(killer.IsActive());
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweensTest, TweensMadeByCallbacksWaitForTheNextFrame) {
  TweenHandle made;
  tweens.DelayedCall(0, [&] { made = Float(10, 1); });
  tweens.Update(0, 0);
  tweens.Update(0.1f, 0.1f);
  // The call fires in the 0.1 s step, which becomes the new tween's creation frame. Only the next
  // 0.5 s counts, giving 5; counting the 0.1 s as well would give 6.
  ASSERT_TRUE(made.IsActive());
  EXPECT_EQ(value, 0);
  tweens.Update(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(value, 5);
}

TEST_F(TweensTest, KillAllFromASequenceCallbackStopsTheRestOfIt) {
  float touched = 0;
  TweenHandle seq = tweens.Sequence()
                        .AppendCallback([&] {
                          tweens.KillAll();
                          // Made after KillAll has returned, so it is not among the tweens being
                          // stopped and must still fire in a later update.
                          tweens.DelayedCall(0, [this] { events.push_back("made while killing"); });
                        })
                        .Append(tweens.To([] { return 0.0f; }, [&](float v) { touched = v + 1; }, 1, 0.1f))
                        .OnComplete([this] { events.push_back("complete"); })
                        .OnKill([this] {
                          events.push_back("kill");
                          tweens.KillAll();  // re-entrant kill from a kill callback
                        });
  tweens.Update(0, 0);
  tweens.Update(0.5f, 0.5f);
  EXPECT_EQ(touched, 0);
  tweens.Update(0.1f, 0.1f);
  // A single "kill" shows that the KillAll inside the kill callback does not run that callback
  // again.
  EXPECT_EQ(events, (std::vector<std::string>{"kill", "made while killing"}));
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweensTest, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
  TweenHandle old = Float(1, 1);
  old.Kill();
  // Created straight after the kill, so it may take the place `old` referred to. A handle that
  // only remembered the place would now kill this tween or change its loops.
  TweenHandle fresh = Float(2, 1);
  EXPECT_FALSE(old.IsActive());
  old.Kill();
  old.SetLoops(5);
  EXPECT_TRUE(fresh.IsActive());
  EXPECT_FALSE(TweenHandle().IsActive());
  TweenHandle().Kill();  // a default handle does nothing
}

TEST_F(TweensTest, InvalidSequenceAdditionsAreIgnored) {
  TweenHandle started = Float(1, 1);
  Frames(2, 0.1f);
  TweenHandle seq = tweens.Sequence();
  seq.Append(started);  // already running on its own
  seq.Append(seq);      // itself
  TweenHandle child = tweens.To([] { return 0.0f; }, [](float) {}, 1, 0.5f);
  seq.Append(child);
  tweens.Sequence().Append(child);  // already in a sequence
  // Only `child` was accepted. Had `started` been taken as well, its one second would have made
  // this 1.5.
  EXPECT_FLOAT_EQ(seq.Duration(), 0.5f);
  // A kill through the child's own handle is ignored, since removing it would leave a gap in the
  // sequence's timeline.
  child.Kill();  // the sequence owns it
  EXPECT_TRUE(child.IsActive());
  EXPECT_TRUE(started.IsActive());
}

}  // namespace
}  // namespace gf
