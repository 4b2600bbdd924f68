// Base of every behaviour attached to a SceneNode, with the lifecycle the
// scene drives: created, enabled, started, update, late update, disabled,
// destroyed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/core/Ref.h"

namespace gf {

class SceneNode;
class Scene;

class Component : public Object {
 public:
  ~Component() override = default;

  SceneNode& Node() const { return *node_; }
  Scene& GetScene() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on a node that is active in the hierarchy.
  bool IsActiveAndEnabled() const { return live_; }
  bool IsDestroyed() const { return destroyed_; }
  bool HasStarted() const { return started_; }
  // Something the scene draws (a sprite, an emitter, a UI element): its
  // coming and going changes what is drawn, and stamps the tree.
  bool IsDrawable() const { return drawable_; }

 protected:
  Component() = default;

  // Platform pieces that never update (sprites, colliders) opt out so the
  // per-frame walk skips them.
  void DisableUpdates() { receivesUpdates_ = false; }
  // A component with nothing to do (an idle cell) leaves the per-frame walk
  // until it is woken, so that a big idle board costs next to nothing; it
  // must only sleep when its updates would do nothing. Waking in the middle
  // of a phase keeps creation order: it runs in this phase when it comes
  // after the component being updated.
  void SleepUpdates();
  void WakeUpdates();
  // One whose late update alone has nothing to do for a while sleeps just
  // that; waking it, or WakeUpdates, has it follow the update again.
  void SleepLateUpdate();
  void WakeLateUpdate();
  // Both are in the scene's update order, this one first: in each phase it
  // is updated before the other.
  bool UpdatesBefore(const Component& other) const;
  // Sleeps `other`'s late update when it comes after this one in this one's
  // update order (as UpdatesBefore tells), reading neither `other`'s node
  // nor its scene: one component sleeping many that way walks only them.
  void SleepLateUpdateIfAfter(Component& other) const;
  // Things that keep to something the tweens move ask for PreRender; few
  // do, so the walk is over them alone.
  void ReceivePreRender() { receivesPreRender_ = true; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  // After the frame's tweens and particles, before it is drawn.
  virtual void PreRender() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class Scene;
  friend class SceneNode;
  // The one kind of component that is drawn says so.
  friend class Drawable;
  void NoteDrawable() { drawable_ = true; }

  SceneNode* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable has not
  bool destroyed_ = false;
  bool receivesUpdates_ = true;
  bool drawable_ = false;
  bool receivesPreRender_ = false;
  size_t orderIndex_ = 0;  // place in the scene's update order
};

}  // namespace gf
