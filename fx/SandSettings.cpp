/*
 * Turns the sand settings into an emitter and the follower that steers its grains, both on one
 * node.
 */
#include "fx/SandSettings.h"

#include "fx/SandParticlePathFollower.h"
#include "platform/scene/SceneNode.h"

namespace gf {

SandParticlePathFollower& AddSandEmitter(SceneNode& sandNode, const SandSettings& settings) {
  ParticleSettings emitter;
  emitter.maxParticles = settings.maxParticles;
  emitter.burstCount = settings.burstCount;
  emitter.looping = false;
  emitter.startSpeed = settings.startSpeed;
  emitter.startSize = settings.startSize;
  emitter.shape = EmitShape::Circle;
  emitter.shapeRadius = settings.shapeRadius;
  emitter.simulationSpace = SimulationSpace::World;
  emitter.sprite = settings.sprite;
  emitter.sortingOrder = settings.sortingOrder;
  // Room for the two components added below, and for no children.
  sandNode.Reserve(0, 2);
  auto& ps = sandNode.AddComponent<ParticleEmitter>(emitter);

  auto& follower = sandNode.AddComponent<SandParticlePathFollower>();
  // The emitter is added first, so the follower can be pointed at it here or find it on the node
  // by itself.
  follower.ps = &ps;
  follower.steering = settings.steering;
  return follower;
}

}  // namespace gf
