#include "tools/BoardShape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

namespace gf {
namespace {

using Rule = std::function<bool(double dx, double dy, int x, int y, int w, int h)>;

// dx, dy: the place's offset from the centre, scaled so the edges are at ±1.
struct NamedRule {
  const char* name;
  Rule inside;
};

const std::vector<NamedRule>& Rules() {
  static const std::vector<NamedRule> rules = {
      {"rectangle", [](double, double, int, int, int, int) { return true; }},
      {"octagon", [](double dx, double dy, int, int, int, int) { return std::abs(dx) + std::abs(dy) <= 1.45; }},
      {"diamond", [](double dx, double dy, int, int, int, int) { return std::abs(dx) + std::abs(dy) <= 1.05; }},
      {"cross", [](double dx, double dy, int, int, int, int) { return std::abs(dx) <= 0.45 || std::abs(dy) <= 0.45; }},
      {"ring",
       [](double dx, double dy, int, int, int w, int h) {
         // A hole of about a third of each side, at least one place.
         const double hx = std::max(1.0 / w, 0.34), hy = std::max(1.0 / h, 0.34);
         return std::abs(dx) > hx || std::abs(dy) > hy;
       }},
      {"hourglass", [](double dx, double dy, int, int, int, int) { return std::abs(dx) <= std::abs(dy) + 0.3; }},
      {"stairs", [](double, double, int x, int y, int w, int h) { return x * h <= (y + 1) * w + w / 3 * h; }},
      {"twin",
       [](double, double, int x, int, int w, int) {
         // Two blocks with an open lane between them.
         return w < 5 || x != w / 2;
       }},
      {"arch", [](double dx, double dy, int, int, int, int) { return !(std::abs(dx) < 0.4 && dy < -0.2); }},
      {"heart",
       [](double dx, double dy, int, int, int, int) {
         // The curve (x² + y² - 1)³ ≤ x² y³, its point at the bottom.
         const double x = dx * 1.2, y = dy * 1.25 + 0.2;
         const double r = x * x + y * y - 1;
         return r * r * r <= x * x * y * y * y;
       }},
      {"wave",
       [](double dx, double dy, int, int, int, int) {
         // A band that swings up and down across the board.
         return std::abs(dy - 0.45 * std::sin(dx * 3.3)) <= 0.62;
       }},
      {"islands",
       [](double, double, int x, int y, int w, int h) {
         // Four blocks with open lanes between them, on boards large enough.
         return (w < 7 || x != w / 2) && (h < 7 || y != h / 2);
       }},
      {"target",
       [](double, double, int x, int y, int w, int h) {
         // Nested frames two places thick with a lane between each; the
         // lanes break on alternate sides so that groups can cross them.
         const int ring = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
         if (ring % 3 != 2) return true;
         return (ring / 3) % 2 == 0 ? std::abs(2 * x - (w - 1)) <= 1 : std::abs(2 * y - (h - 1)) <= 1;
       }},
      {"crescent",
       [](double dx, double dy, int, int, int, int) {
         return dx * dx + dy * dy <= 1.1 && (dx - 0.6) * (dx - 0.6) + dy * dy >= 0.45;
       }},
  };
  return rules;
}

}  // namespace

const std::vector<std::string>& BoardShape::Names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const NamedRule& r : Rules()) n.push_back(r.name);
    return n;
  }();
  return names;
}

bool BoardShape::Known(const std::string& name) {
  const auto& n = Names();
  return std::find(n.begin(), n.end(), name) != n.end();
}

std::vector<char> BoardShape::Mask(const std::string& name, int width, int height) {
  std::vector<char> mask(static_cast<size_t>(width * height), 0);
  const auto rule = std::find_if(Rules().begin(), Rules().end(), [&](const NamedRule& r) { return name == r.name; });
  // An unknown name gives a full-size mask of zeros, not an empty vector.
  if (rule == Rules().end()) return mask;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Centres of the outer places sit at ±1.
      const double dx = width > 1 ? (2.0 * x - (width - 1)) / (width - 1) : 0;
      // A single row would divide by zero, so it counts as centred. With height 5, y = 1 gives (2
      // - 4) / 4 = -0.5.
      const double dy = height > 1 ? (2.0 * y - (height - 1)) / (height - 1) : 0;
      mask[static_cast<size_t>(y * width + x)] = rule->inside(dx, dy, x, y, width, height) ? 1 : 0;
    }
  return mask;
}

}  // namespace gf
