// The running engine's instance of a service, for the rooms below the engine
// (a collider joining the physics, a sound source the mixer) to reach it
// without including the engine, which stands on every room.
#pragma once

#include <cassert>

namespace gf {

class Engine;

template <class Service>
class Current {
 public:
  static Service& Get() {
    assert(instance_);
    return *instance_;
  }
  static Service* TryGet() { return instance_; }

 private:
  // Only the engine hands out its services, for exactly its own lifetime.
  friend class Engine;
  static inline Service* instance_ = nullptr;
};

}  // namespace gf
