// A tiny CPU rasteriser for the game's art: anti-aliased shapes given as
// signed distance functions, painted over an RGBA float canvas.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Math.h"

namespace gf {

// Distance from a point to a shape's outline in canvas pixels: negative
// inside, positive outside.
using Shape = std::function<float(Vec2)>;
// The colour of a fill at a point (straight alpha).
using Paint = std::function<Rgba(Vec2)>;

namespace shapes {
Shape RoundedRect(Vec2 centre, Vec2 halfSize, float radius);
Shape Circle(Vec2 centre, float radius);
Shape Ellipse(Vec2 centre, Vec2 radii);
// A thick segment with round ends.
Shape Capsule(Vec2 a, Vec2 b, float radius);
// Any simple polygon (even-odd rule), corners in order.
Shape Polygon(std::vector<Vec2> points);
// A ring between two radii.
Shape Ring(Vec2 centre, float radius, float width);
Shape Union(Shape a, Shape b);
Shape Subtract(Shape a, Shape b);
Shape Intersect(Shape a, Shape b);
// Grows (or with a negative amount shrinks) a shape, rounding its corners.
Shape Grow(Shape s, float amount);
Shape Translate(Shape s, Vec2 offset);
}  // namespace shapes

namespace paints {
Paint Solid(Rgba color);
// From `top` at y = y0 to `bottom` at y = y1 (canvas y grows downwards).
Paint Vertical(Rgba top, Rgba bottom, float y0, float y1);
Paint Radial(Rgba inner, Rgba outer, Vec2 centre, float radius);
}  // namespace paints

class Canvas {
 public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Paints `paint` over the canvas wherever `shape` covers it. `softness` is
  // the width of the edge's ramp in pixels: 1 for a crisp anti-aliased edge,
  // more for a blurred one (a soft shadow).
  void Fill(const Shape& shape, const Paint& paint, float softness = 1);
  void Fill(const Shape& shape, Rgba color, float softness = 1) {
    Fill(shape, paints::Solid(color), softness);
  }

  Rgba At(int x, int y) const { return pixels_[static_cast<size_t>(y * width_ + x)]; }
  void Set(int x, int y, Rgba c) { pixels_[static_cast<size_t>(y * width_ + x)] = c; }

 private:
  void Blend(int x, int y, const Shape& shape, const Paint& paint, float softness);

  int width_, height_;
  std::vector<Rgba> pixels_;
};

}  // namespace gf
