// Placeholder until the physics queries land.
#include "platform/Physics.h"
namespace gf {
struct Physics::Impl {};
Physics::Physics() : impl_(nullptr) {}
Physics::~Physics() = default;
}  // namespace gf
