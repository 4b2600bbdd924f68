/*
 * Plays a looping finger gesture on its own node: a tap, a swipe to a point, or a swipe there and
 * back. Each gesture first kills the one before, then builds a sequence that opens with a press
 * and a burst, and hands it to Loop(), which repeats it until it is killed. Swipes begin at
 * startPos, so that must be set before one is played.
 */
#include "tutorial/FingerAnimation.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiParticleBurst.h"

namespace gf {

void FingerAnimation::OnDisable() {
  animationSequence.Kill();
  animationSequence = {};
}

void FingerAnimation::PlayAnimation() {
  switch (animationType) {
    case FingerAnimationType::Tap:
      PlayTap();
      break;
    case FingerAnimationType::Swipe:
      // With no target nothing new starts, and a gesture already running goes on.
      if (SceneNode* target = targetPoint.Get()) PlaySwipe(target->WorldPosition());
      break;
    case FingerAnimationType::SwipeBack:
      if (SceneNode* target = targetPoint.Get()) PlaySwipeBack(target->WorldPosition());
      break;
  }
}

// A bare position always plays a one-way swipe, whatever animationType says.
void FingerAnimation::SetTarget(Vec3 worldPos) {
  targetPoint.Reset();
  PlaySwipe(worldPos);
}

// The node's position is read once, when the gesture is built; a target that moves later is not
// followed.
void FingerAnimation::SetTarget(SceneNode& target) {
  targetPoint = &target;
  PlayAnimation();
}

void FingerAnimation::Kill() {
  animationSequence.Kill();
  animationSequence = {};
  Engine::Get().tweens.Kill(&Node());
}

TweenHandle FingerAnimation::Press() {
  return Engine::Get().tweens.ScaleTo(Node(), kPressedScale, tapDuration);
}

TweenHandle FingerAnimation::Release() { return Engine::Get().tweens.ScaleTo(Node(), 1.0f, tapDuration); }

void FingerAnimation::Burst() const {
  if (UiParticleBurst* burst = particleEffect.Get()) burst->Play();
}

void FingerAnimation::Loop(TweenHandle sequence) {
  // Tying the sequence to the node lets a kill by node, as in Kill(), reach it too.
  sequence.SetLoops(-1, LoopType::Restart).SetUpdate(true).SetTarget(&Node());
  animationSequence = sequence;
}

// Every gesture begins alike: the finger presses and a burst marks the touch.
TweenHandle FingerAnimation::PressedSequence(Ease pressEase) {
  Ref<FingerAnimation> self(this);
  TweenHandle sequence = Engine::Get().tweens.Sequence();
  sequence.Append(Press().SetEase(pressEase)).AppendCallback([self] {
    if (self) self->Burst();
  });
  return sequence;
}

void FingerAnimation::PlayTap() {
  Kill();
  TweenHandle sequence = PressedSequence(Ease::OutSine);
  sequence.Append(Release()).AppendInterval(kTapRest);
  Loop(sequence);
}

void FingerAnimation::PlaySwipe(Vec3 target) {
  Kill();
  // The swipe just killed may have left the finger halfway, so it is put back first.
  Node().SetWorldPosition(startPos);
  Ref<FingerAnimation> self(this);
  Tweens& tweens = Engine::Get().tweens;
  TweenHandle sequence = PressedSequence(kDefaultEase);
  // The finger rests at the target, then jumps back to startPos so that the next round starts
  // there.
  sequence.Append(tweens.MovePosition(Node(), target, swipeDuration).SetEase(Ease::InOutSine))
      .Append(Release())
      .AppendInterval(kSwipeRest)
      .AppendCallback([self] { if (self) self->Node().SetWorldPosition(self->startPos); });
  Loop(sequence);
}

void FingerAnimation::PlaySwipeBack(Vec3 target) {
  Kill();
  Node().SetWorldPosition(startPos);
  Tweens& tweens = Engine::Get().tweens;
  TweenHandle sequence = PressedSequence(kDefaultEase);
  // The second move already brings the finger home, so no jump is needed before the loop restarts.
  sequence.Append(tweens.MovePosition(Node(), target, swipeDuration))
      .Append(tweens.MovePosition(Node(), startPos, swipeDuration))
      .Append(Release())
      .AppendInterval(kSwipeRest);
  Loop(sequence);
}

}  // namespace gf
