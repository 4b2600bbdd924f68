// A pointing hand that loops by itself while its node is active: a press in
// place, a press-and-slide to a target, or a slide there and back, with a
// small burst at each press. It runs on real time, so it keeps moving while
// the game is paused.
#pragma once

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"
#include "platform/animation/Tweens.h"

namespace gf {

class UiParticleBurst;

enum class FingerAnimationType { Tap = 0, Swipe = 1, SwipeBack = 2 };

class FingerAnimation final : public Component {
 public:
  // Designer-set.
  Ref<UiParticleBurst> particleEffect;
  FingerAnimationType animationType = FingerAnimationType::Tap;
  Ref<SceneNode> targetPoint;
  float swipeDuration = 0.6f;
  float tapDuration = 0.25f;

  TweenHandle animationSequence;
  // Where the node stood when the hand was made; every swipe starts here.
  Vec3 startPos;

  static constexpr float kPressedScale = 0.8f;
  static constexpr float kTapRest = 0.5f;
  static constexpr float kSwipeRest = 0.3f;

  FingerAnimation() { DisableUpdates(); }

  void PlayAnimation();
  void PlayTap();
  void PlaySwipe(Vec3 target);
  void PlaySwipeBack(Vec3 target);
  // Swipes to this point whatever the hand's type.
  void SetTarget(Vec3 worldPos);
  void SetTarget(SceneNode& target);
  // Stops the loop and every other tween of the node, without completing.
  void Kill();

 protected:
  void Awake() override { startPos = Node().WorldPosition(); }
  void OnEnable() override { PlayAnimation(); }
  void OnDisable() override;

 private:
  TweenHandle Press();
  TweenHandle Release();
  TweenHandle PressedSequence(Ease pressEase);
  void Burst() const;
  // Loops the filled sequence endlessly on real time.
  void Loop(TweenHandle sequence);
};

}  // namespace gf
