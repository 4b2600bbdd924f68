// A small burst of UI particles flung out from the element's centre, e.g.
// where a pointing hand presses. Simulated on real time so it plays on while
// the game is paused; it never catches pointers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UiElement.h"

namespace gf {

struct UiParticleSettings {
  int count = 10;
  float lifetime = 0.4f;  // seconds
  float minSpeed = 150;   // pixels per second
  float maxSpeed = 350;
  float size = 16;             // pixels, shrinking to 0 over the lifetime
  Rgba color = Rgba::White();  // fading to transparent
  std::string sprite = "particle";
};

class UiParticleBurst final : public UiElement {
 public:
  explicit UiParticleBurst(const UiLayout& layout, UiParticleSettings settings = {})
      : UiElement(layout, false, true), settings_(std::move(settings)) {}

  const UiParticleSettings& Settings() const { return settings_; }
  void SetSettings(UiParticleSettings settings) { settings_ = std::move(settings); }

  // Emits one burst at the element's centre as it stands now.
  void Play();
  int LiveCount() const { return static_cast<int>(particles_.size()); }

  void Draw(UiDrawList& list, Rect rect) const override;

 protected:
  void Update() override;
  void OnDisable() override { particles_.clear(); }

 private:
  struct Particle {
    Vec2 position, velocity;
    float age = 0;
  };
  float NextUnit();
  float SparkUnit() const;

  UiParticleSettings settings_;
  std::vector<Particle> particles_;
  // Its own sequence: a cosmetic burst must not shift the game's shared
  // random draws, or showing a hand would change how a level plays.
  uint32_t seed_ = 0x9E3779B9u;
};

}  // namespace gf
