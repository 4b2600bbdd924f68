// The designer's values of a cell's sand: the emitter's burst of grains and
// the follower's steering, with their defaults; and the hook that puts both
// on the cell template's "Sand" node.
#pragma once

#include <string>

#include "fx/SandParticlePathFollower.h"
#include "platform/particles/ParticleEmitter.h"

namespace gf {

class SceneNode;

struct SandSettings {
  // The emitter: one finite burst per flight (a looping emitter would never
  // let a flight end), simulated in world space so that grains can be
  // compared with the target's world position.
  int maxParticles = 40;
  int burstCount = 40;
  FloatRange startSpeed{1.0f, 2.5f};
  FloatRange startSize{0.06f, 0.12f};
  float shapeRadius = 0.35f;
  std::string sprite = "grain";
  // Above the removed cell (30 and up) and the slots' lids.
  int sortingOrder = 48;

  // The follower's steering.
  SandSteering steering;
};

// Adds the emitter and its follower to `sandNode`; the cell keeps the
// follower as its sandParticle.
SandParticlePathFollower& AddSandEmitter(SceneNode& sandNode, const SandSettings& settings = {});

}  // namespace gf
