/*
 * Emits particles and steps them in a buffer whose first count_ entries are live. Play sizes the
 * buffer, emits the burst and wakes the emitter in the particle world, which then steps it through
 * Simulate while it has work. Simulate ages, moves and compacts the live particles before it emits
 * new ones, so a fresh particle is not moved in the step that creates it. Seeds and random draws
 * come from the particle world, so the order of the draws matters when a stretch is played again.
 */
#include "platform/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Current.h"
#include "platform/particles/Particles.h"
#include "platform/scene/SceneNode.h"

namespace gf {
namespace {

constexpr float kGravity = 9.81f;

// Equal ends also use up no random draw, so turning a fixed value into a range shifts the draws
// that follow.
float Draw(FloatRange range, Random& random) {
  // Equal ends skip the blend, which an infinite lifetime would turn to NaN.
  return range.min == range.max ? range.min : Lerp(range.min, range.max, random.Value());
}

Vec3 RotateZ(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  const float r = degrees * kPi / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}

}  // namespace

// The storage waits for the first Play: most emitters of a big board never
// play, and their particles would be most of the board's memory.
ParticleEmitter::ParticleEmitter(ParticleSettings settings) : settings_(std::move(settings)) {
  DisableUpdates();
}

void ParticleEmitter::Awake() { Current<Particles>::Get().Add(*this); }

void ParticleEmitter::OnDestroy() { Current<Particles>::Get().Remove(*this); }

void ParticleEmitter::SetStartColor(Rgba a, Rgba b) {
  settings_.startColorA = a;
  settings_.startColorB = b;
}

void ParticleEmitter::Play() {
  const auto capacity = static_cast<size_t>(std::max(settings_.maxParticles, 0));
  if (capacity != particles_.size()) {
    particles_.resize(capacity);
    // Live particles survive a resize as far as they fit; a smaller buffer cuts off the last ones.
    count_ = std::min(count_, capacity);
  }
  playing_ = true;
  // A fraction owed from an earlier play does not carry over.
  emitDebt_ = 0;
  Emit(settings_.burstCount);
  Current<Particles>::Get().Wake(*this);
}

void ParticleEmitter::Stop() { playing_ = false; }

void ParticleEmitter::Clear() { count_ = 0; }

int ParticleEmitter::GetParticles(std::span<Particle> out) const {
  const size_t n = std::min(count_, out.size());
  std::copy_n(particles_.begin(), n, out.begin());
  return static_cast<int>(n);
}

void ParticleEmitter::SetParticles(std::span<const Particle> in) {
  // Storage is empty until the first Play, so nothing is kept before then.
  const size_t n = std::min(in.size(), particles_.size());
  size_t kept = 0;
  for (size_t i = 0; i < n; ++i)
    if (in[i].remainingLifetime > 0) particles_[kept++] = in[i];
  count_ = kept;
  Current<Particles>::Get().Wake(*this);
}

Vec3 ParticleEmitter::ToWorld(Vec3 position) const {
  return settings_.simulationSpace == SimulationSpace::World ? position
                                                             : Node().TransformPoint(position);
}

Particle ParticleEmitter::NewParticle() {
  Particles& world = Current<Particles>::Get();
  Random& random = world.EmissionRandom();
  Particle p;
  p.randomSeed = world.NextSeed();
  p.startLifetime = p.remainingLifetime = Draw(settings_.startLifetime, random);
  p.startSize = Draw(settings_.startSize, random);
  const float speed = Draw(settings_.startSpeed, random);

  Vec3 from, direction;
  if (settings_.shape == EmitShape::Circle) {
    // Uniform over the disc; the direction is the way out from its centre.
    const float angle = random.Range(0.0f, 2 * kPi);
    direction = {std::cos(angle), std::sin(angle), 0};
    // Area grows with the square of the radius, hence the root: a draw of 0.25 lands at half the
    // radius, within which a quarter of the disc lies.
    from = direction * (settings_.shapeRadius * std::sqrt(random.Value()));
  } else {
    const float tilt = random.Range(-settings_.coneAngle, settings_.coneAngle);
    direction = RotateZ({0, 1, 0}, tilt);
    from = {random.Range(-settings_.shapeRadius, settings_.shapeRadius), 0, 0};
  }
  p.color = Lerp(settings_.startColorA, settings_.startColorB, random.Value());

  if (settings_.simulationSpace == SimulationSpace::World) {
    const SceneNode& node = Node();
    from = node.TransformPoint(from);
    // The direction is only rotated, so the node's scale leaves the start speed alone.
    direction = RotateZ(direction, node.WorldRotation());
  }
  p.position = from;
  p.velocity = direction * speed;
  return p;
}

void ParticleEmitter::Emit(int count) {
  // What does not fit is dropped, not queued: with 45 live of 50, a burst of 10 adds 5.
  const size_t room = particles_.size() - count_;
  const size_t n = std::min(static_cast<size_t>(std::max(count, 0)), room);
  for (size_t i = 0; i < n; ++i) particles_[count_++] = NewParticle();
}

void ParticleEmitter::Simulate(float dt) {
  const float fall = kGravity * settings_.gravityModifier * dt;
  const LimitVelocity& limit = settings_.limitVelocity;
  const float dampen = std::clamp(limit.dampen, 0.0f, 1.0f);
  const float cap = std::max(limit.limit, 0.0f);
  size_t kept = 0;
  for (size_t i = 0; i < count_; ++i) {
    Particle p = particles_[i];
    p.remainingLifetime -= dt;
    // Written as a negation so that a NaN lifetime is dropped too.
    if (!(p.remainingLifetime > 0)) continue;
    p.velocity.y -= fall;
    if (limit.enabled) {
      // Without a branch on the speed: grains hover around the limit, and a
      // mispredicted branch per grain costs more than the arithmetic.
      const float speed = p.velocity.Length();
      const float excess = std::max(speed - cap, 0.0f);
      // With speed 10, cap 4 and dampen 0.5 the excess is 6 and the new speed 7. Below the cap the
      // factor is 1; a speed of 0 must not reach the division.
      if (speed > 0) p.velocity = p.velocity * ((speed - excess * dampen) / speed);
    }
    p.position += p.velocity * dt;
    // kept never passes i, so survivors close up in order without overwriting one still to be
    // read.
    particles_[kept++] = p;
  }
  count_ = kept;

  if (!playing_) return;
  if (settings_.looping) {
    emitDebt_ += std::max(settings_.rateOverTime, 0.0f) * dt;
    const float room = static_cast<float>(particles_.size());
    // Whole particles are emitted and the fraction stays owed: a rate of 30 over 0.05 s owes 1.5,
    // so 1 comes out and 0.5 waits. Capping at the storage size also bounds the cast to int.
    const float due = emitDebt_ >= 1 ? std::floor(std::min(emitDebt_, room)) : 0;
    emitDebt_ -= due;
    Emit(static_cast<int>(due));
  } else if (count_ == 0) {
    playing_ = false;
  }
}

}  // namespace gf
