/*
 * Checks the looping hand animation by running a headless engine a counted number of frames and
 * reading the hand's scale, position and burst at known moments. Each hand is set up first and
 * starts its loop when it becomes active. One frame is then run before time is counted, so the
 * marks in the tests are seconds since the loop began. The last tests cover how the loop ends when
 * its hand is hidden or destroyed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessLoop.h"
#include "platform/ui/UiParticleBurst.h"
#include "tutorial/FingerAnimation.h"
#include "tutorial/HandTemplate.h"

namespace gf {
namespace {

class FingerAnimationTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1 / 100.f;  // whole frames land on the loop's marks

  // The hand stays inactive while it is put together, so its loop cannot start before the burst
  // and the type are set. The caller must activate it.
  FingerAnimation& MakeHand(FingerAnimationType type, Vec3 at = {}) {
    hand = &engine.scene.CreateNode("Hand");
    hand->SetWorldPosition(at);
    hand->SetActive(false);
    burst = &hand->AddComponent<UiParticleBurst>(UiLayout{});
    FingerAnimation& finger = hand->AddComponent<FingerAnimation>();
    finger.particleEffect = burst;
    finger.animationType = type;
    return finger;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }
  // Rounds because a float division such as 0.85 / 0.01 can land just under 85, and a plain cast
  // would then drop a frame.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kFrame))); }
  float Scale() const { return hand->LocalScale().x; }

  Engine engine;
  HeadlessLoop loop = HeadlessLoop::WithDevices(engine, kFrame);
  SceneNode* hand = nullptr;
  UiParticleBurst* burst = nullptr;
};

TEST_F(FingerAnimationTest, TapLoopsOnRealTimeWhileThePauseHoldsTheGame) {
  MakeHand(FingerAnimationType::Tap);
  engine.clock.timeScale = 0;
  hand->SetActive(true);
  loop.RunFrame();  // a tween first moves in the frame after it was made
  // 0.12 s into a 0.25 s press from 1 to 0.8, out-sine gives about 0.863, while a linear press
  // would still be at about 0.904.
  Frames(12);
  EXPECT_GT(Scale(), 0.8f);
  EXPECT_LT(Scale(), 0.87f) << "out-sine: well past halfway at half time";
  Frames(12);
  EXPECT_EQ(burst->LiveCount(), 0);
  Frames(1);  // 0.25 s
  EXPECT_NEAR(Scale(), 0.8f, 1e-4f);
  EXPECT_GT(burst->LiveCount(), 0) << "the burst marks the end of the press";
  Frames(25);  // 0.5 s
  EXPECT_NEAR(Scale(), 1, 1e-4f);
  Frames(50);  // 1 s: the rest is over
  EXPECT_NEAR(Scale(), 1, 1e-4f);
  Frames(25);
  EXPECT_NEAR(Scale(), 0.8f, 1e-4f) << "the second pass, one second after the first";
  EXPECT_EQ(hand->WorldPosition(), Vec3{}) << "a tap never moves the hand";
}

TEST_F(FingerAnimationTest, SwipeStartsFromWhereTheHandWasMade) {
  FingerAnimation& finger = MakeHand(FingerAnimationType::Swipe, {1, 1, 0});
  SceneNode& target = engine.scene.CreateNode("Target");
  target.SetWorldPosition({4, 1, 0});
  finger.targetPoint = &target;
  hand->SetActive(true);
  hand->SetWorldPosition({9, 9, 0});  // moved after it was made
  // The start point is put back within the call itself, so the position is checked before any
  // frame has run.
  finger.PlayAnimation();
  EXPECT_EQ(hand->WorldPosition(), (Vec3{1, 1, 0}));
  loop.RunFrame();
  Seconds(0.25f + 0.6f);
  EXPECT_NEAR(hand->WorldPosition().x, 4, 1e-3f);
  Seconds(0.25f + 0.3f);
  EXPECT_NEAR(hand->WorldPosition().x, 1, 1e-3f) << "back to the start after the pass";
}

TEST_F(FingerAnimationTest, SetTargetSwipesEvenATapHand) {
  FingerAnimation& finger = MakeHand(FingerAnimationType::Tap);
  hand->SetActive(true);
  finger.SetTarget(Vec3{0, -3, 0});
  EXPECT_FALSE(finger.targetPoint);
  loop.RunFrame();
  // A tap hand would still be at y = 0 here, so any clear move towards -3 shows that the swipe
  // took over.
  Seconds(0.25f + 0.3f);
  EXPECT_LT(hand->WorldPosition().y, -1);
}

TEST_F(FingerAnimationTest, HidingStopsTheLoopAndShowingStartsAFreshOne) {
  FingerAnimation& finger = MakeHand(FingerAnimationType::Tap);
  hand->SetActive(true);
  loop.RunFrame();
  Seconds(0.1f);
  hand->SetActive(false);
  EXPECT_FALSE(finger.animationSequence.IsActive());
  const float left = Scale();
  Seconds(0.3f);
  EXPECT_EQ(Scale(), left) << "the hand stays as the loop left it";

  hand->SetActive(true);
  EXPECT_TRUE(finger.animationSequence.IsActive());
  // The loop is running again at this point, so this covers destroying a hand in mid-loop. The
  // frames run afterwards would expose a tween still writing to the dead node.
  engine.scene.DestroyNow(*hand);
  EXPECT_EQ(engine.tweens.ActiveCount(), 0) << "the loop dies with the hand";
  Seconds(0.1f);
}

TEST_F(FingerAnimationTest, AHandMadeInPlayLoopsWithItsTemplatesValues) {
  HandData slow;
  slow.tapDuration = 0.5f;
  hand = &InstantiateHand(engine.scene.CreateNode("Tutorial"), slow);
  loop.RunFrame();
  // Halfway through a 0.5 s press, out-sine gives about 0.859. With the 0.25 s press of the other
  // tests the scale would already be 0.8.
  Seconds(0.25f);
  EXPECT_GT(Scale(), 0.85f) << "still pressing halfway through a half-second press";
  Seconds(0.25f);
  EXPECT_NEAR(Scale(), 0.8f, 1e-4f);
}

}  // namespace
}  // namespace gf
