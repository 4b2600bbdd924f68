#include "fx/SandParticlePathFollower.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

#include "platform/engine/Engine.h"
#include "settings/AudioManager.h"
#include "settings/HapticsManager.h"
#include "settings/SettingsManager.h"

namespace gf {
namespace {

constexpr float kMinLength = 0.00001f;

Vec3 Normalized(Vec3 v) {
  const float length = v.Length();
  return length > kMinLength ? v / length : Vec3{};
}

}  // namespace

SandParticlePathFollower::SandParticlePathFollower() = default;

void SandParticlePathFollower::Awake() {
  if (!ps) ps = Node().GetComponent<ParticleEmitter>();
  // Grains never die of age; only arriving ends them.
  if (ParticleEmitter* emitter = ps.Get())
    emitter->SetStartLifetime(std::numeric_limits<float>::infinity());
}

void SandParticlePathFollower::TakeRoom(const ParticleEmitter& emitter) {
  // Taken at the first flight rather than at build time: most cells of a big
  // board have not poured yet. It is taken whole, so no frame allocates.
  const auto capacity = static_cast<size_t>(std::max(emitter.Settings().maxParticles, 0));
  if (particles.size() != capacity) particles.assign(capacity, Particle{});
  targetOffsets.reserve(capacity);
  speedMultipliers.reserve(capacity);
  grainAlphas.reserve(capacity);
}

void SandParticlePathFollower::Play(SceneNode& targetTrans, std::function<void()> callback,
                                    std::function<void()> onComplete) {
  if (auto* audio = AudioManager::Instance) audio->PlaySand();
  Node().SetActive(true);
  target = &targetTrans;
  isPlaying = true;
  WakeUpdates();
  if (ParticleEmitter* emitter = ps.Get()) {
    TakeRoom(*emitter);
    emitter->SetLimitVelocityEnabled(false);
    emitter->Play();
  }
  onFirstArrived = std::move(callback);
  onAllArrived = std::move(onComplete);
  firstArrived = false;
  hasEmitted = false;
  allArrived = false;
  targetOffsets.clear();
  speedMultipliers.clear();
  grainAlphas.clear();
}

void SandParticlePathFollower::SetColor(Rgba color) {
  if (ParticleEmitter* emitter = ps.Get())
    emitter->SetStartColor({color.r, color.g, color.b, kMinGrainAlpha},
                           {color.r, color.g, color.b, 1.0f});
}

void SandParticlePathFollower::SetGrainSymbol(const std::string& sprite) {
  ParticleEmitter* emitter = ps.Get();
  if (!emitter) return;
  ParticleSettings& settings = emitter->Settings();
  if (!plainKept_) {
    plainSprite_ = settings.sprite;
    plainSize_ = settings.startSize;
    plainKept_ = true;
  }
  settings.sprite = sprite.empty() ? plainSprite_ : sprite;
  settings.startSize = sprite.empty() ? plainSize_
                                      : FloatRange{plainSize_.min * kSymbolGrainScale, plainSize_.max * kSymbolGrainScale};
}

void SandParticlePathFollower::LateUpdate() {
  ParticleEmitter* emitter = ps.Get();
  if (!isPlaying || !emitter) return;
  const int n = emitter->GetParticles(std::span<Particle>(particles));
  if (n >= 1) {
    hasEmitted = true;
    Random& random = Engine::Get().random;
    const float t = std::clamp(steering.lerpSmooth, 0.0f, 1.0f);
    const bool reducedMotion = SettingsManager::ReducedMotion();
    for (int i = 0; i < n; ++i) {
      Particle& grain = particles[static_cast<size_t>(i)];
      const uint32_t key = grain.randomSeed;
      if (!targetOffsets.contains(key)) {
        const Vec2 u = random.InsideUnitCircle();
        targetOffsets.insert(key, {u.x * steering.offsetRadius, u.y * steering.offsetRadius, 0});
        speedMultipliers.insert(key, random.Range(1 - steering.speedVariation, 1 + steering.speedVariation));
        grainAlphas.insert(key, grain.color.a);
      }
      Steer(grain, *targetOffsets.find(key), *speedMultipliers.find(key), t, reducedMotion);
    }
  }
  emitter->SetParticles(std::span<const Particle>(particles.data(), static_cast<size_t>(n)));
}

void SandParticlePathFollower::Steer(Particle& grain, Vec3 offset, float multiplier, float t,
                                     bool reducedMotion) {
  // Only scattered grains have finite lifetimes; they just slow down.
  if (scatterOnArrival && grain.remainingLifetime < grain.startLifetime) {
    grain.velocity = grain.velocity * kScatterDamping;
    return;
  }
  // The target is read anew for every grain, so a moving target is followed.
  const SceneNode* aim = target.Get();
  if (!aim) return;  // gone with its board; the grains go with it
  const Vec3 goal = aim->WorldPosition() + offset;
  if (reducedMotion || grain.color.a == 0) {
    const float alpha = *grainAlphas.find(grain.randomSeed);
    grain.color.a = reducedMotion && Distance(grain.position, goal) > kReducedMotionReach ? 0 : alpha;
  }

  const Vec3 wanted = Normalized(goal - grain.position) * (steering.speed * multiplier);
  grain.velocity += (wanted - grain.velocity) * t;
  const Vec2 jitter = Engine::Get().random.InsideUnitCircle();
  grain.velocity += Vec3{jitter.x * steering.velocityNoise, jitter.y * steering.velocityNoise, 0};

  // Measured from where the grain stood this frame, before its new velocity
  // has moved it.
  if (Distance(grain.position, goal) < steering.arrivalThreshold) Arrive(grain, multiplier, t);
}

void SandParticlePathFollower::Arrive(Particle& grain, float multiplier, float t) {
  if (!firstArrived) {
    firstArrived = true;
    // Moved out first: the action may start a new flight of its own.
    if (auto action = std::move(onFirstArrived)) {
      onFirstArrived = nullptr;
      action();
    }
    if (auto* haptics = HapticsManager::Instance) haptics->Sand();
  }
  if (scatterOnArrival) {
    const Vec2 w = Engine::Get().random.InsideUnitCircle();
    const Vec3 away = Normalized(Vec3{w.x, w.y, 0});
    grain.velocity += (away * (steering.speed * multiplier) - grain.velocity) * t;
    grain.startLifetime = kScatterLifetime;
    grain.remainingLifetime = kScatterLifetime;
  } else {
    grain.startLifetime = 1;
    grain.remainingLifetime = -1;  // gone when the buffer is written back
  }
}

void SandParticlePathFollower::Update() {
  const ParticleEmitter* emitter = ps.Get();
  if (!isPlaying) {
    SleepUpdates();  // a cell's sand waits for its flight
    return;
  }
  if (!hasEmitted || allArrived || !emitter || emitter->ParticleCount() > 0) return;
  if (auto action = std::move(onAllArrived)) {
    onAllArrived = nullptr;
    action();
  }
  allArrived = true;
  targetOffsets.clear();
  speedMultipliers.clear();
  grainAlphas.clear();
  Node().SetActive(false);
}

}  // namespace gf
