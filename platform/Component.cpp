/*
 * Passes changes of a component's enabled flag on to its scene.
 */
#include "platform/Component.h"

#include "platform/Scene.h"

namespace gf {

Scene& Component::GetScene() const { return node_->GetScene(); }

bool Component::IsActiveAndEnabled() const { return live_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Under an inactive node, or once destroyed, only the flag changes.
  if (destroyed_ || !node_->ActiveInHierarchy()) return;
  if (enabled) GetScene().Activate(*this);
  else GetScene().Deactivate(*this);
}

}  // namespace gf
