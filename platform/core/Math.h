// Small value types shared by the engine and the game: float vectors, grid
// indices and colours.
#pragma once

#include <cmath>
#include <compare>
#include <cstring>

namespace gf {

// A value's bytes read as another type of their size, for exact comparisons
// and orderings (std::bit_cast is missing from the browser build's C++
// library).
template <typename To, typename From>
To Bits(const From& value) {
  // A size mismatch would make the copy read or write past one of the two values, so it stops the
  // build.
  static_assert(sizeof(To) == sizeof(From));
  To bits;
  // Copying the bytes avoids the undefined behaviour of reading a float through a pointer to
  // another type.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  // Nothing guards against a zero divisor: the result is then infinite or NaN, so callers check
  // first.
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  // Compares the floats exactly, without tolerance: 0 equals -0, and a NaN component makes a
  // vector unequal even to itself.
  constexpr bool operator==(const Vec2&) const = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Explicit, so a flat vector does not turn into a 3D one unnoticed; depth becomes 0.
  constexpr explicit Vec3(Vec2 v) : x(v.x), y(v.y), z(0) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator-() const { return {-x, -y, -z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 XY() const { return {x, y}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  static constexpr Vec3 One() { return {1, 1, 1}; }
};

// Component-wise product, as scales combine.
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// t is not clamped, so values outside 0 to 1 run past the ends: from 2 to 6 at t = 1.5 gives 8.
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
// Depth counts here; compare XY() values to measure in the plane alone.
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }

struct Vec2i {
  int x = 0, y = 0;
  constexpr Vec2i() = default;
  constexpr Vec2i(int x_, int y_) : x(x_), y(y_) {}
  constexpr Vec2i operator+(Vec2i o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2i operator-(Vec2i o) const { return {x - o.x, y - o.y}; }
  // Orders by x first and y second, so (1, 9) comes before (2, 0).
  constexpr auto operator<=>(const Vec2i&) const = default;
};

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Rgba() = default;
  constexpr Rgba(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Rgba&) const = default;
  static constexpr Rgba White() { return {1, 1, 1, 1}; }
};

// Mixes alpha like the colour channels, each independently and without premultiplying.
constexpr Rgba Lerp(Rgba a, Rgba b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Axis-aligned rectangle by centre and size.
struct Rect {
  Vec2 center;
  Vec2 size;
  // Centre (2, 3) with size (4, 2) spans (0, 2) to (4, 4).
  constexpr Vec2 Min() const { return center - size * 0.5f; }
  constexpr Vec2 Max() const { return center + size * 0.5f; }
  constexpr bool Contains(Vec2 p) const {
    // All four edges count as inside, so rectangles that touch both contain a point on their
    // shared edge. A negative size contains nothing.
    return p.x >= Min().x && p.x <= Max().x && p.y >= Min().y && p.y <= Max().y;
  }
  constexpr bool operator==(const Rect&) const = default;
};

constexpr float kPi = 3.14159265358979323846f;

}  // namespace gf
