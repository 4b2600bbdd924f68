#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace gf {

void BoxCollider::Awake() {
  ++changes_;
  Engine::Get().physics.Add(*this);
  SceneNode& node = Node();
  node.soleCollider_ = ++node.ownColliders_ == 1 ? this : nullptr;
  node.soleBody_ = node.soleCollider_ ? body_ : -1;
  node.CountColliders(1);
}

void BoxCollider::OnEnable() { Engine::Get().physics.SetQueryable(*this, true); }

void BoxCollider::OnDisable() { Engine::Get().physics.SetQueryable(*this, false); }

void BoxCollider::OnDestroy() {
  ++changes_;
  Engine::Get().physics.Remove(*this);
  SceneNode& node = Node();
  --node.ownColliders_;
  node.soleCollider_ = nullptr;  // with one left, found again by a scan
  node.soleBody_ = -1;
  node.CountColliders(-1);
}

}  // namespace gf
