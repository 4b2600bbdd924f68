// Easing curves as small constexpr-friendly functions of t in [0, 1].
#pragma once

#include <cmath>

namespace gf {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack };

constexpr Ease kDefaultEase = Ease::OutQuad;

float Evaluate(Ease ease, float t);

}  // namespace gf
