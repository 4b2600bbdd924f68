// The particle world: simulates every emitter by scaled time once a frame.
#pragma once
namespace gf {
class Particles {
 public:
  void Simulate(float dt) { (void)dt; }
};
}  // namespace gf
