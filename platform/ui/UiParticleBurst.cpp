#include "platform/ui/UiParticleBurst.h"

#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Current.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiDrawList.h"

namespace gf {

float UiParticleBurst::NextUnit() {
  // xorshift32: plenty for sparks.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

// Sparks are sized in layout pixels even where the burst stands on a screen
// point, so that they look the same on every screen.
float UiParticleBurst::SparkUnit() const { return Current<Ui>::Get().Canvas().unit; }

void UiParticleBurst::Play() {
  if (!IsActiveAndEnabled()) return;
  const Vec2 origin = ScreenRect().center;
  for (int i = 0; i < settings_.count; ++i) {
    // Evenly round the circle with a little jitter, so every burst reads as one.
    const float angle =
        (static_cast<float>(i) + NextUnit() * 0.5f) * 2 * kPi / static_cast<float>(settings_.count);
    const float speed = Lerp(settings_.minSpeed, settings_.maxSpeed, NextUnit()) * SparkUnit();
    particles_.push_back({origin, Vec2{std::cos(angle), std::sin(angle)} * speed, 0});
  }
}

void UiParticleBurst::Update() {
  const float dt = Current<Clock>::Get().unscaledDeltaTime;
  for (Particle& p : particles_) {
    p.age += dt;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [&](const Particle& p) { return p.age >= settings_.lifetime; });
}

void UiParticleBurst::Draw(UiDrawList& list, Rect) const {
  for (const Particle& p : particles_) {
    const float left = 1 - p.age / settings_.lifetime;
    Rgba color = settings_.color;
    color.a *= left;
    const float size = settings_.size * left * SparkUnit();
    list.AddQuad(settings_.sprite, Rect{p.position, {size, size}}, color);
  }
}

}  // namespace gf
