// The particle world: simulates every emitter by scaled time once a frame,
// in registration order, and hands out the seeds and random draws of
// emission, apart from the game's own random source.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Random.h"

namespace gf {

class ParticleEmitter;

class Particles {
 public:
  Particles();
  ~Particles();
  Particles(const Particles&) = delete;
  Particles& operator=(const Particles&) = delete;

  // One step of every registered emitter that is enabled on an active node.
  void Simulate(float dt);

  // Registered emitters in registration order, for drawing; destroyed ones
  // read as null until the next Simulate.
  const std::vector<ParticleEmitter*>& Emitters() const { return emitters_; }

  // A seed no other particle of this world has had (until 2^32 emissions).
  uint32_t NextSeed();
  // Emission draws come from here, so that effects never shift the game's
  // own sequence of random draws.
  Random& EmissionRandom() { return random_; }

  // Where the seeds and emission draws stand, to play a stretch again.
  struct EmissionState {
    uint64_t random = 0;
    uint32_t seeds = 0;
  };
  EmissionState Emission() const { return {random_.State(), seedCounter_}; }
  void SetEmission(EmissionState state) {
    random_.SetState(state.random);
    seedCounter_ = state.seeds;
  }

 private:
  friend class ParticleEmitter;
  void Add(ParticleEmitter& emitter);
  void Remove(ParticleEmitter& emitter);
  // Puts an emitter that has particles or is playing into the busy list.
  void Wake(ParticleEmitter& emitter);

  std::vector<ParticleEmitter*> emitters_;
  // The emitters with something to simulate, in registration order: on a
  // big board nearly every emitter is idle, and an idle step does nothing.
  std::vector<ParticleEmitter*> busy_;
  bool hasGaps_ = false;
  uint32_t seedCounter_ = 0;
  Random random_{0x5eed};
};

}  // namespace gf
