// Where the game's screen lies on the page's canvas, both ways: for drawing
// (canvas pixels from the top left) and for touches (CSS pixels in, game
// pixels from the bottom left out).
#pragma once

#include "platform/core/Math.h"
#include "platform/render/QuadBatch.h"

namespace gf {

// The game's screen fitted into the canvas: the whole canvas while the two
// have one shape, letterboxed once the canvas has changed shape.
TargetRect FitScreen(Vec2 screen, Vec2i canvas);

// A point of the page (CSS pixels from the canvas's top left) as a point of
// the game's screen (pixels from its bottom left, y up).
Vec2 CanvasToScreen(Vec2 css, double devicePixelRatio, Vec2 screen, Vec2i canvas);

}  // namespace gf
