/*
 * Holds a physics slot from waking to destruction, with enabling and disabling switching its
 * visibility to queries.
 */
#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/Current.h"
#include "platform/physics/Physics.h"

namespace gf {

void BoxCollider::Awake() {
  ++colliderClock_;
  Current<Physics>::Get().Add(*this);
  // Must follow Add, which changes body_ from -1 to the slot.
  Node().ColliderAdded(*this, body_);
}

void BoxCollider::OnEnable() { Current<Physics>::Get().SetQueryable(*this, true); }

void BoxCollider::OnDisable() { Current<Physics>::Get().SetQueryable(*this, false); }

void BoxCollider::OnDestroy() {
  ++colliderClock_;
  // Also takes a still queryable collider out of the grid.
  Current<Physics>::Get().Remove(*this);
  Node().ColliderRemoved();
}

}  // namespace gf
