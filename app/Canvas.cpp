/*
 * Shapes are functions from a point to a signed distance, and paints are functions from a point to
 * a colour. Each is a closure that holds its parameters by value, so a combined shape owns the
 * shapes it was made from. Canvas::Fill walks the canvas in blocks, drops those that one sample
 * puts out of reach and hands the other pixels to Blend. Blend samples the shape again at the
 * pixel's centre, turns the distance into coverage and composites the paint onto what is already
 * there, so the order of Fill calls is the order of layers.
 */
#include "app/Canvas.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gf {
namespace {

float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a, ap = p - a;
  const float len2 = Dot(ab, ab);
  // A segment whose ends coincide has no direction to project on; t = 0 then measures the distance
  // to `a`.
  const float t = len2 > 0 ? Clamp01(Dot(ap, ab) / len2) : 0;
  return (ap - ab * t).Length();
}

}  // namespace

namespace shapes {

Shape RoundedRect(Vec2 centre, Vec2 halfSize, float radius) {
  radius = std::min({radius, halfSize.x, halfSize.y});
  return [=](Vec2 p) {
    // Measured from the corner of the rectangle left after insetting by the radius. With half size
    // 10 by 4 and radius 2, a point 10 to the right of the centre gives qx = 2 and qy = -2, so the
    // result is 2 + 0 - 2 = 0, on the outline.
    const float qx = std::abs(p.x - centre.x) - halfSize.x + radius;
    const float qy = std::abs(p.y - centre.y) - halfSize.y + radius;
    const float outside = Vec2{std::max(qx, 0.0f), std::max(qy, 0.0f)}.Length();
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
  };
}

Shape Circle(Vec2 centre, float radius) {
  return [=](Vec2 p) { return (p - centre).Length() - radius; };
}

// Not exact away from the outline, which only softness far from it would see.
Shape Ellipse(Vec2 centre, Vec2 radii) {
  return [=](Vec2 p) {
    const Vec2 d = p - centre;
    const float k = Vec2{d.x / radii.x, d.y / radii.y}.Length();
    return (k - 1) * std::min(radii.x, radii.y);
  };
}

Shape Capsule(Vec2 a, Vec2 b, float radius) {
  return [=](Vec2 p) { return SegmentDistance(p, a, b) - radius; };
}

Shape Polygon(std::vector<Vec2> points) {
  return [pts = std::move(points)](Vec2 p) {
    float best = 1e30f;
    bool inside = false;
    // j trails i and starts at the last corner, which closes the outline. With no corners the loop
    // does not run and the distance stays at 1e30, far outside.
    for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
      const Vec2 a = pts[j], b = pts[i];
      best = std::min(best, SegmentDistance(p, a, b));
      // Counts crossings of a ray going right from p. An edge counts only when its ends lie on
      // different sides of p.y, so a horizontal edge is skipped before the division by its height.
      if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x)
        inside = !inside;
    }
    return inside ? -best : best;
  };
}

Shape Ring(Vec2 centre, float radius, float width) {
  return [=](Vec2 p) { return std::abs((p - centre).Length() - radius) - width * 0.5f; };
}

Shape Union(Shape a, Shape b) {
  return [=](Vec2 p) { return std::min(a(p), b(p)); };
}
Shape Subtract(Shape a, Shape b) {
  return [=](Vec2 p) { return std::max(a(p), -b(p)); };
}
Shape Intersect(Shape a, Shape b) {
  return [=](Vec2 p) { return std::max(a(p), b(p)); };
}
Shape Grow(Shape s, float amount) {
  return [=](Vec2 p) { return s(p) - amount; };
}
Shape Translate(Shape s, Vec2 offset) {
  return [=](Vec2 p) { return s(p - offset); };
}

}  // namespace shapes

namespace paints {

Paint Solid(Rgba color) {
  return [=](Vec2) { return color; };
}

Paint Vertical(Rgba top, Rgba bottom, float y0, float y1) {
  return [=](Vec2 p) { return Lerp(top, bottom, Clamp01((p.y - y0) / (y1 - y0))); };
}

Paint Radial(Rgba inner, Rgba outer, Vec2 centre, float radius) {
  return [=](Vec2 p) { return Lerp(inner, outer, Clamp01((p - centre).Length() / radius)); };
}

}  // namespace paints

Canvas::Canvas(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<size_t>(width * height), Rgba{0, 0, 0, 0}) {}

// Coverage is the distance mapped across the ramp; "over" compositing in
// straight alpha. The shapes' distances never change faster than the
// distance moved, so one sample at a block's centre tells whether the block
// lies wholly outside the edge's ramp, and the block is skipped.
void Canvas::Fill(const Shape& shape, const Paint& paint, float softness) {
  softness = std::max(softness, 0.001f);
  constexpr int kBlock = 8;
  // Half a block's diagonal, rounded up a little, plus half the ramp: for softness 1 this is
  // 5.6576 + 0.5 = 6.1576. A centre at least that far out leaves every pixel of the block without
  // coverage.
  const float reach = kBlock * 0.7072f + softness * 0.5f;
  for (int by = 0; by < height_; by += kBlock) {
    for (int bx = 0; bx < width_; bx += kBlock) {
      if (shape({bx + kBlock * 0.5f, by + kBlock * 0.5f}) >= reach) continue;
      const int yEnd = std::min(by + kBlock, height_), xEnd = std::min(bx + kBlock, width_);
      for (int y = by; y < yEnd; ++y)
        for (int x = bx; x < xEnd; ++x) Blend(x, y, shape, paint, softness);
    }
  }
}

void Canvas::Blend(int x, int y, const Shape& shape, const Paint& paint, float softness) {
  const Vec2 p{x + 0.5f, y + 0.5f};
  const float d = shape(p);
  if (d >= softness * 0.5f) return;
  // The outline itself gets half coverage. With softness 1, a pixel 0.25 inside gets 0.75, and one
  // 0.5 or more inside gets 1.
  float coverage = Clamp01(0.5f - d / softness);
  if (softness > 1) coverage = coverage * coverage * (3 - 2 * coverage);
  const Rgba src = paint(p);
  const float a = src.a * coverage;
  // Leaving here also keeps outA above zero for the division in `mix`.
  if (a <= 0) return;
  Rgba& dst = pixels_[static_cast<size_t>(y * width_ + x)];
  const float outA = a + dst.a * (1 - a);
  auto mix = [&](float s, float d0) { return (s * a + d0 * dst.a * (1 - a)) / outA; };
  dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA};
}

}  // namespace gf
