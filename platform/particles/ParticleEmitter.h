// A CPU particle emitter on a node: a burst on Play (and a steady rate while
// looping), simulated by the particle world, with its live particles open
// to reading and rewriting each frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/Drawable.h"
#include "platform/core/Math.h"

namespace gf {

struct Particle {
  uint32_t randomSeed = 0;  // unique per emitted particle, kept for its life
  Vec3 position;            // in the emitter's simulation space
  Vec3 velocity;            // units per second, same space
  float startLifetime = 0;
  float remainingLifetime = 0;  // the particle is gone once this is not above 0
  float startSize = 0;
  Rgba color;
};

// A value drawn uniformly from [min, max] for each particle.
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float value) : min(value), max(value) {}
  constexpr FloatRange(float min_, float max_) : min(min_), max(max_) {}
};

enum class EmitShape {
  Circle,  // from inside a disc of `shapeRadius`, flying outwards from its centre
  Cone,    // from a base `shapeRadius` wide, flying up within `coneAngle` of +y
};

enum class SimulationSpace {
  World,  // particles keep their world positions when the node moves
  Local,  // particles ride along with the node; positions are node-local
};

// Above `limit`, a particle loses the fraction `dampen` of its excess speed
// per simulation step (1 caps it at once).
struct LimitVelocity {
  bool enabled = false;
  float limit = 1;
  float dampen = 1;
};

struct ParticleSettings {
  int maxParticles = 50;  // storage for this many is taken at the first Play
  int burstCount = 10;    // emitted by Play
  bool looping = false;   // keeps emitting at rateOverTime until Stop
  float rateOverTime = 0;  // particles per second while looping
  FloatRange startLifetime = 1;  // seconds; may be infinite
  FloatRange startSpeed = 1;
  FloatRange startSize = 0.1f;
  EmitShape shape = EmitShape::Circle;
  float shapeRadius = 0;
  float coneAngle = 25;  // degrees either side of up
  // Each particle's colour is its own random blend of these two.
  Rgba startColorA = Rgba::White();
  Rgba startColorB = Rgba::White();
  float gravityModifier = 0;  // times 9.81 units per second squared, down -y
  SimulationSpace simulationSpace = SimulationSpace::World;
  LimitVelocity limitVelocity = {};
  std::string sprite = "particle";
  int sortingOrder = 0;
};

class ParticleEmitter final : public Drawable {
 public:
  Kind DrawnAs() const override { return Kind::Particles; }
  explicit ParticleEmitter(ParticleSettings settings = {});

  // The designer settings; changes apply to particles emitted from then on.
  // Storage is sized at Play, never in a frame's simulation, so a new
  // maxParticles takes effect at the next Play.
  const ParticleSettings& Settings() const { return settings_; }
  ParticleSettings& Settings() { return settings_; }
  void SetStartColor(Rgba color) { SetStartColor(color, color); }
  void SetStartColor(Rgba a, Rgba b);
  void SetStartLifetime(FloatRange seconds) { settings_.startLifetime = seconds; }
  void SetLimitVelocityEnabled(bool enabled) { settings_.limitVelocity.enabled = enabled; }

  // Emits the burst at once, from where the node is now, and starts a
  // looping emitter's steady emission. Playing again emits another burst.
  void Play();
  // Ends emission; live particles fly on until they die.
  void Stop();
  // Removes every live particle.
  void Clear();
  // Between Play and Stop; a burst-only emitter stops by itself once its
  // particles are all gone.
  bool IsPlaying() const { return playing_; }
  // Has live particles or is still emitting.
  bool IsAlive() const { return count_ > 0 || (playing_ && settings_.looping); }
  int ParticleCount() const { return static_cast<int>(count_); }
  int Capacity() const { return static_cast<int>(particles_.size()); }

  // Copies the live particles into `out` (as many as fit); returns how many.
  int GetParticles(std::span<Particle> out) const;
  // The live particles become exactly these (as many as fit); any whose
  // remaining lifetime is not above 0 is dropped at once.
  void SetParticles(std::span<const Particle> particles);
  // A read-only view of the live particles, for drawing.
  std::span<const Particle> LiveParticles() const { return {particles_.data(), count_}; }
  // A particle position in world coordinates, whichever the space.
  Vec3 ToWorld(Vec3 position) const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend class Particles;
  // Age, drop the dead, gravity, velocity limit, move; then steady emission.
  void Simulate(float dt);
  void Emit(int count);
  Particle NewParticle();

  ParticleSettings settings_;
  std::vector<Particle> particles_;  // the first count_ are live
  size_t count_ = 0;
  bool playing_ = false;
  float emitDebt_ = 0;  // fractional particles owed to the steady rate
  // Particles to age or a play to end: otherwise a step changes nothing.
  bool HasWork() const { return count_ > 0 || playing_; }
  size_t worldIndex_ = SIZE_MAX;
  bool busy_ = false;  // in the particle world's busy list  // place in the particle world while registered
};

}  // namespace gf
