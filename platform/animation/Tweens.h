// The tweening facility: float, Vec3 and colour tweens through getter and
// setter, sequences, loops, eases, delayed calls and kills, advanced once a
// frame on scaled or unscaled time. Handles are weak: a handle to a finished
// or killed tween is inactive and every call on it does nothing.
//
// Rules the game relies on:
// - A tween made before frame N's tween phase (in its update phase, say) or
//   by a callback during it first advances in frame N+1's tween phase, and
//   reads its start value then (after its delay, if it has one): the Update
//   call that follows a tween's making never moves it.
// - ShakePosition keeps each axis within its strength; its ease (out-quad by
//   default) shapes the progress along the path of shakes.
// - An ending runs exactly one of the two callbacks: completion runs
//   OnComplete and the tween is gone without OnKill; a kill (Kill, KillAll,
//   Kill(target), a destroyed target) runs OnKill and never OnComplete.
// - A tween with a target dies, killed, once its target is destroyed; the
//   target is checked before every step, so nothing runs against freed
//   memory. A sequence dies with the target of any tween inside it.
// - Callbacks may make, kill or KillAll tweens, themselves included, at any
//   time; killed tweens are skipped, new ones wait for the next frame. Do not
//   replace a callback from inside itself.
// - A tween put into a sequence belongs to it: the sequence advances it on
//   its own clock, Kill on the tween's handle does nothing, and its loops,
//   delay and update mode are fixed from then on (endless loops count as one
//   there). Killing the sequence runs its OnKill, then that of each tween in
//   it. A tween in a sequence reads its start value when the sequence first
//   reaches it, and keeps it for every later loop of the sequence.
// - Sequence callbacks fire once each time the sequence's playhead passes
//   them, in time order; ties keep the order they were added in.
// - Loops are counted in passes: SetLoops(2, Yoyo) runs there and back, so an
//   even yoyo count ends exactly on the start value.
// - Slots are pooled: after warm-up, starting a tween whose callbacks capture
//   at most two pointers allocates nothing, nor does Update.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/animation/Ease.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gf {

class Tweens;
class SceneNode;
class SpriteView;

enum class LoopType { Restart, Yoyo };

using TweenCallback = std::function<void()>;

class TweenHandle {
 public:
  TweenHandle() = default;

  // Running (or waiting to start, or inside a running sequence).
  bool IsActive() const;
  // Stops without completing: the kill callback runs, completion never does.
  // Does nothing to a tween inside a sequence; kill the sequence.
  void Kill();

  // Settings; each returns the handle so they chain. Meant to be called in
  // the frame the tween is made, before its first update.
  TweenHandle& SetEase(Ease ease);
  // count -1 loops forever; a yoyo loop runs forward then back, each way
  // counting as one loop. A count of 0 counts as 1.
  TweenHandle& SetLoops(int count, LoopType type = LoopType::Restart);
  // true: advance by real time, unaffected by the time scale.
  TweenHandle& SetUpdate(bool unscaled);
  TweenHandle& SetDelay(float seconds);
  // Bind the tween to an object: it dies (killed) when that object is
  // destroyed, and Tweens::Kill(target) finds it.
  TweenHandle& SetTarget(const Object* target);
  TweenHandle& OnUpdate(TweenCallback callback);
  TweenHandle& OnComplete(TweenCallback callback);
  TweenHandle& OnKill(TweenCallback callback);

  // Sequences only. The tween added must be fresh: active, not yet started,
  // in no sequence; anything else is ignored.
  TweenHandle& Append(TweenHandle tween);  // starts at the current end
  TweenHandle& Join(TweenHandle tween);  // starts with the last added one
  TweenHandle& Insert(float time, TweenHandle tween);
  TweenHandle& AppendInterval(float seconds);
  TweenHandle& AppendCallback(TweenCallback callback);
  TweenHandle& InsertCallback(float time, TweenCallback callback);

  // Total length of one loop, delay excluded (0 for a delayed call).
  float Duration() const;
  bool operator==(const TweenHandle&) const = default;

 private:
  friend class Tweens;
  TweenHandle(Tweens* owner, uint32_t index, uint32_t generation)
      : owner_(owner), index_(index), generation_(generation) {}
  Tweens* owner_ = nullptr;
  uint32_t index_ = 0;
  uint32_t generation_ = 0;
};

class Tweens {
 public:
  Tweens();
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // Generic tweens. The start value is read through the getter at the first
  // update, in the frame after the tween was made (after any delay).
  TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end,
                 float duration);
  TweenHandle To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                 float duration);
  TweenHandle To(std::function<Rgba()> getter, std::function<void(Rgba)> setter, Rgba end,
                 float duration);

  // Node and sprite helpers; the node or sprite is the target.
  TweenHandle MovePosition(SceneNode& node, Vec3 end, float duration);  // world position
  TweenHandle MoveLocalPosition(SceneNode& node, Vec3 end, float duration);
  TweenHandle MoveLocalX(SceneNode& node, float end, float duration);
  TweenHandle MoveLocalY(SceneNode& node, float end, float duration);
  TweenHandle ScaleTo(SceneNode& node, Vec3 end, float duration);
  TweenHandle ScaleTo(SceneNode& node, float end, float duration);
  TweenHandle ColorTo(SpriteView& sprite, Rgba end, float duration);
  TweenHandle FadeTo(SpriteView& sprite, float alpha, float duration);
  // Shakes the local position around where it stood at the first update and
  // returns it there at the end. vibrato: shakes per second; randomness:
  // degrees of random deviation of each shake's direction (0: each shake
  // reverses the previous one); fadeOut: the amplitude falls to 0.
  TweenHandle ShakePosition(SceneNode& node, float duration, Vec3 strength, int vibrato = 10,
                            float randomness = 90, bool snapping = false, bool fadeOut = true);

  // An empty sequence, filled through its handle.
  TweenHandle Sequence();
  // Runs callback once `delay` seconds have passed, counted from the next
  // frame; a delay of 0 fires at the next update. Killing it drops the call.
  TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = false);

  // Kill without completing. Tweens that kill callbacks make survive.
  void KillAll();
  // Every tween whose target is this object, and every sequence holding such
  // a tween; returns how many were killed.
  int Kill(const Object* target);
  // Running tweens, sequences and delayed calls (not counting the tweens
  // inside sequences).
  int ActiveCount() const;

  // Called once a frame by the engine. Not re-entrant: a call from inside a
  // callback does nothing.
  void Update(float scaledDt, float unscaledDt);

 private:
  friend class TweenHandle;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gf
