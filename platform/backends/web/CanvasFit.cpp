/*
 * Fits the game's screen centred into the canvas at one scale, and maps page points back through
 * the same fit.
 */
#include "platform/backends/web/CanvasFit.h"

#include <algorithm>
#include <cmath>

namespace gf {

TargetRect FitScreen(Vec2 screen, Vec2i canvas) {
  // An empty screen would divide by zero below.
  if (screen.x <= 0 || screen.y <= 0) return {0, 0, canvas.x, canvas.y};
  // The tighter side decides: 540 x 960 in 1080 x 1200 scales by 1.25 to 675 x 1200, at x 202.
  const float scale = std::min(canvas.x / screen.x, canvas.y / screen.y);
  const int w = static_cast<int>(std::lround(screen.x * scale));
  const int h = static_cast<int>(std::lround(screen.y * scale));
  return {(canvas.x - w) / 2, (canvas.y - h) / 2, w, h};
}

Vec2 CanvasToScreen(Vec2 css, double devicePixelRatio, Vec2 screen, Vec2i canvas) {
  const TargetRect fit = FitScreen(screen, canvas);
  const float scale = fit.w > 0 ? screen.x / static_cast<float>(fit.w) : 1;
  const auto px = static_cast<float>(css.x * devicePixelRatio);
  const auto py = static_cast<float>(css.y * devicePixelRatio);
  // Points on the bars land outside the screen's range.
  return {(px - fit.x) * scale, screen.y - (py - fit.y) * scale};
}

}  // namespace gf
