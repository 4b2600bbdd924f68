#include "platform/physics/BoxCollider.h"

#include <cmath>

#include "platform/core/Current.h"
#include "platform/physics/Physics.h"

namespace gf {

void BoxCollider::Awake() {
  ++changes_;
  Current<Physics>::Get().Add(*this);
  SceneNode& node = Node();
  node.soleCollider_ = ++node.ownColliders_ == 1 ? this : nullptr;
  node.soleBody_ = node.soleCollider_ ? body_ : -1;
  node.CountColliders(1);
}

void BoxCollider::OnEnable() { Current<Physics>::Get().SetQueryable(*this, true); }

void BoxCollider::OnDisable() { Current<Physics>::Get().SetQueryable(*this, false); }

void BoxCollider::OnDestroy() {
  ++changes_;
  Current<Physics>::Get().Remove(*this);
  SceneNode& node = Node();
  --node.ownColliders_;
  node.soleCollider_ = nullptr;  // with one left, found again by a scan
  node.soleBody_ = -1;
  node.CountColliders(-1);
}

}  // namespace gf
