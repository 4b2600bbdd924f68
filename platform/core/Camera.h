// The orthographic camera: converts screen pixels (origin bottom left, y up)
// to world points at depth 0 and back.
#pragma once

#include "platform/core/Math.h"

namespace gf {

struct Camera {
  Vec2 position;                   // world point at the centre of the screen
  float orthographicSize = 9.6f;   // half the screen's height in world units
  Vec2 screenSize{1080, 1920};     // pixels

  float PixelsPerUnit() const { return screenSize.y / (2 * orthographicSize); }

  Vec3 ScreenToWorldPoint(Vec2 screen) const {
    const Vec2 fromCentre = screen - screenSize * 0.5f;
    const Vec2 world = position + fromCentre / PixelsPerUnit();
    return {world.x, world.y, 0};
  }

  Vec2 WorldToScreenPoint(Vec3 world) const {
    return (world.XY() - position) * PixelsPerUnit() + screenSize * 0.5f;
  }
};

}  // namespace gf
