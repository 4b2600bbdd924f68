// The easing curves behind Evaluate.
#include "platform/animation/Ease.h"

#include "platform/core/Math.h"

namespace gf {
namespace ease {
namespace {
// Overshoot of the back curves: about a tenth past the end.
constexpr float kBack = 1.70158f;
}  // namespace

float Linear(float t) { return t; }
float InQuad(float t) { return t * t; }
float OutQuad(float t) { return t * (2 - t); }
float InOutQuad(float t) {
  if (t < 0.5f) return 2 * t * t;
  const float u = 2 - 2 * t;
  return 1 - u * u / 2;
}
float InCubic(float t) { return t * t * t; }
float OutCubic(float t) {
  const float u = 1 - t;
  return 1 - u * u * u;
}
float InOutCubic(float t) {
  if (t < 0.5f) return 4 * t * t * t;
  const float u = 2 - 2 * t;
  return 1 - u * u * u / 2;
}
float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return (1 - std::cos(t * kPi)) / 2; }
float OutBack(float t) {
  const float u = t - 1;
  return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float InBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
}  // namespace ease

float Evaluate(Ease curve, float t) {
  // The ends are pinned so that trigonometric rounding never leaves a tween
  // a hair short of its target.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (curve) {
    case Ease::Linear: return ease::Linear(t);
    case Ease::InQuad: return ease::InQuad(t);
    case Ease::OutQuad: return ease::OutQuad(t);
    case Ease::InOutQuad: return ease::InOutQuad(t);
    case Ease::InCubic: return ease::InCubic(t);
    case Ease::OutCubic: return ease::OutCubic(t);
    case Ease::InOutCubic: return ease::InOutCubic(t);
    case Ease::InSine: return ease::InSine(t);
    case Ease::OutSine: return ease::OutSine(t);
    case Ease::InOutSine: return ease::InOutSine(t);
    case Ease::OutBack: return ease::OutBack(t);
    case Ease::InBack: return ease::InBack(t);
  }
  return t;
}

}  // namespace gf
