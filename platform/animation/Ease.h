// Easing curves: small functions of t in [0, 1] that start at exactly 0 and
// end at exactly 1, so a tween lands exactly on its end (or start) value.
#pragma once

#include <cmath>

namespace gf {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack, InBack };

constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1]; the result may leave [0, 1] in between (OutBack,
// InBack overshoot) but is exactly 0 at 0 and exactly 1 at 1.
float Evaluate(Ease ease, float t);

namespace ease {
float Linear(float t);
float InQuad(float t);
float OutQuad(float t);
float InOutQuad(float t);
float InCubic(float t);
float OutCubic(float t);
float InOutCubic(float t);
float InSine(float t);
float OutSine(float t);
float InOutSine(float t);
float OutBack(float t);
float InBack(float t);
}  // namespace ease

}  // namespace gf
