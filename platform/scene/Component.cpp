/*
 * Passes a component's sleeping, waking and enabling on to the scene, reached through its node, so
 * it must be attached to one first.
 */
#include "platform/scene/Component.h"

#include "platform/scene/Scene.h"

namespace gf {

Scene& Component::GetScene() const { return node_->GetScene(); }

void Component::SleepUpdates() { GetScene().SetAwake(*this, false); }

void Component::WakeUpdates() { GetScene().SetAwake(*this, true); }

void Component::SleepLateUpdate() { GetScene().SetLateAwake(*this, false); }

void Component::WakeLateUpdate() { GetScene().SetLateAwake(*this, true); }

bool Component::UpdatesBefore(const Component& other) const {
  const Scene& scene = GetScene();
  // The index alone proves nothing, as it is 0 in a component never registered.
  return scene.InUpdateOrder(*this) && scene.InUpdateOrder(other) && orderIndex_ < other.orderIndex_;
}

void Component::SleepLateUpdateIfAfter(Component& other) const {
  Scene& scene = GetScene();
  if (scene.InUpdateOrder(*this) && scene.InUpdateOrder(other) && orderIndex_ < other.orderIndex_)
    scene.SetLateAwake(other, false);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Set before the scene is told, since Activate runs OnEnable only when it finds the flag true.
  enabled_ = enabled;
  if (destroyed_ || !node_->ActiveInHierarchy()) return;
  if (enabled) GetScene().Activate(*this);
  else GetScene().Deactivate(*this);
}

}  // namespace gf
