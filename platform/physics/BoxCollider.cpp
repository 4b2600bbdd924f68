#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/engine/Engine.h"

namespace gf {

void BoxCollider::Awake() {
  ++changes_;
  Engine::Get().physics.Add(*this);
  Node().ColliderAdded(*this, body_);
}

void BoxCollider::OnEnable() { Engine::Get().physics.SetQueryable(*this, true); }

void BoxCollider::OnDisable() { Engine::Get().physics.SetQueryable(*this, false); }

void BoxCollider::OnDestroy() {
  ++changes_;
  Engine::Get().physics.Remove(*this);
  Node().ColliderRemoved();
}

}  // namespace gf
