// Steers the grains of a cell's sand emitter to their own aim points around a
// target node, ends each grain as it arrives, and reports the first arrival
// and the end of the flight. In the losing drop, arriving grains burst
// outward and drift for a while instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fx/SeedMap.h"
#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"

namespace gf {

// The designer's tuning of the grains' flight, with its defaults: the board's
// sand settings hand it on as it stands.
struct SandSteering {
  float speed = 5;
  float lerpSmooth = 0.2f;
  float arrivalThreshold = 0.1f;
  float offsetRadius = 0.5f;
  float speedVariation = 0.2f;
  float velocityNoise = 0.1f;
};

class SandParticlePathFollower final : public Component {
 public:
  // A scattered grain lives this long after its arrival, slowing each frame.
  static constexpr float kScatterLifetime = 3;
  static constexpr float kScatterDamping = 0.97f;
  // Opacity range of the grains.
  static constexpr float kMinGrainAlpha = 0.4f;
  // With reduced motion a grain still flies its whole way (the tray's
  // timing rests on it) but is seen only over this last stretch to its slot.
  static constexpr float kReducedMotionReach = 1.2f;

  SandParticlePathFollower();

  Ref<SceneNode> target;
  SandSteering steering;

  std::function<void()> onFirstArrived;
  std::function<void()> onAllArrived;
  // The emitter on this node; found there when not set.
  Ref<ParticleEmitter> ps;
  std::vector<Particle> particles;
  bool hasEmitted = false;
  bool allArrived = false;
  bool firstArrived = false;
  bool isPlaying = false;
  // Per grain, by its seed: the aim offset from the target and the speed
  // multiplier. Both always hold the same keys.
  SeedMap<Vec3> targetOffsets;
  SeedMap<float> speedMultipliers;
  // Per grain, its own opacity, kept while reduced motion hides it.
  SeedMap<float> grainAlphas;
  bool scatterOnArrival = false;

  void Play(SceneNode& targetTrans, std::function<void()> callback,
            std::function<void()> onComplete);
  void SetColor(Rgba color);
  // With a sprite name, the grains take that shape (the colour-blind
  // symbol), drawn larger so that it can be read; empty, plain sand again.
  void SetGrainSymbol(const std::string& sprite);
  static constexpr float kSymbolGrainScale = 2.2f;

 protected:
  void Awake() override;
  // Completion: the flight is over once every grain is gone.
  void Update() override;
  // Steering, after every per-frame update has moved the target.
  void LateUpdate() override;

 private:
  void TakeRoom(const ParticleEmitter& emitter);
  void Steer(Particle& grain, Vec3 offset, float multiplier, float t, bool reducedMotion);
  void Arrive(Particle& grain, float multiplier, float t);

  // The emitter's own grain, kept while a symbol stands in for it.
  std::string plainSprite_;
  FloatRange plainSize_;
  bool plainKept_ = false;
};

}  // namespace gf
