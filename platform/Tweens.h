// The tweening facility: float, Vec3 and colour tweens through getter and
// setter, sequences, loops, eases, delayed calls and kills, advanced once a
// frame on scaled or unscaled time. Handles are weak: a handle to a finished
// or killed tween is inactive and every call on it does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Ease.h"
#include "platform/Math.h"
#include "platform/Ref.h"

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
  void Kill();

  // Settings; each returns the handle so they chain. Meant to be called in
  // the frame the tween is made, before its first update.
  TweenHandle& SetEase(Ease ease);
  // count -1 loops forever; a yoyo loop runs forward then back.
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

  // Sequences only.
  TweenHandle& Append(TweenHandle tween);
  TweenHandle& Join(TweenHandle tween);  // starts with the last appended one
  TweenHandle& Insert(float time, TweenHandle tween);
  TweenHandle& AppendInterval(float seconds);
  TweenHandle& AppendCallback(TweenCallback callback);
  TweenHandle& InsertCallback(float time, TweenCallback callback);

  // Total length of one loop, delay excluded.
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

  TweenHandle Sequence();
  TweenHandle DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale = false);

  // Kill without completing.
  void KillAll();
  // Every tween whose target is this object; returns how many.
  int Kill(const Object* target);
  int ActiveCount() const;

  // Called once a frame by the engine.
  void Update(float scaledDt, float unscaledDt);

 private:
  friend class TweenHandle;
  struct Impl;
  Impl* impl_;
};

}  // namespace gf
