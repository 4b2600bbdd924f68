// Sections, each opening with a "// ---- " line:
//   Sizes and drawing space  the cell's proportions, a sprite's frame, images, grain noise
//   The painter              draws every sprite in turn (All) into the atlas's images
//   Board pieces             tile, sand tile, joins, arrows, shadow, symbol dots
//   Tray pieces              slot, lid, form background, cap, praise stars
//   Hand and windows         the tutorial hand, panels, banner, buttons, slider, plain fills
//   Icons                    play, restart, sound and vibration glyphs
//   The atlas                the sprites' names and the packed atlas

#include "app/SpriteArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Canvas.h"

namespace gf {
namespace {

using namespace shapes;

// ---- Sizes and drawing space ----------------------------------------

// Sizes of the cell template's pieces, in world units.
constexpr float kBody = 0.9f;
constexpr float kGap = 1 - kBody;
constexpr float kTileRadius = 0.16f;  // the cell template's borderOverlap
constexpr float kArrow = 0.5f;
constexpr float kArrowOutline = 0.6f;
// The grey of a tile's rim and of every join piece: the body's centre is
// lighter, so each cell of a group keeps a soft sheen while its edges meet
// the joins without a seam.
constexpr float kRim = 0.9f;

constexpr Rgba Grey(float v, float a = 1) { return {v, v, v, a}; }

// Drawing space of one sprite: y up, in the sprite's own units, origin at
// its centre; `k` canvas pixels per unit.
struct Frame {
  Canvas canvas;
  float k;
  Frame(float width, float height, float pixelsPerUnit)
      : canvas(std::max(2, static_cast<int>(std::lround(width * pixelsPerUnit))),
               std::max(2, static_cast<int>(std::lround(height * pixelsPerUnit)))),
        k(pixelsPerUnit) {}
  Vec2 P(float x, float y) const {
    return {canvas.Width() * 0.5f + x * k, canvas.Height() * 0.5f - y * k};
  }
  Vec2 P(Vec2 v) const { return P(v.x, v.y); }
  float L(float units) const { return units * k; }
  Shape Box(float cx, float cy, float hw, float hh, float r) const {
    return RoundedRect(P(cx, cy), {L(hw), L(hh)}, L(r));
  }
  Shape Disc(float cx, float cy, float r) const { return Circle(P(cx, cy), L(r)); }
  Shape Line(Vec2 a, Vec2 b, float r) const { return Capsule(P(a), P(b), L(r)); }
  Shape Poly(std::vector<Vec2> pts) const {
    for (Vec2& p : pts) p = P(p);
    return Polygon(std::move(pts));
  }
  // Top to bottom across the sprite's height.
  Paint Gradient(Rgba top, Rgba bottom) const {
    return paints::Vertical(top, bottom, 0, static_cast<float>(canvas.Height()));
  }
  Paint Gradient(Rgba top, Rgba bottom, float yTop, float yBottom) const {
    return paints::Vertical(top, bottom, P(0, yTop).y, P(0, yBottom).y);
  }
  void Fill(const Shape& s, Rgba c, float softUnits = 0) {
    canvas.Fill(s, c, std::max(1.0f, L(softUnits)));
  }
  void Fill(const Shape& s, const Paint& p, float softUnits = 0) {
    canvas.Fill(s, p, std::max(1.0f, L(softUnits)));
  }
};

uint8_t ToByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

SpriteImage ToImage(std::string name, const Canvas& canvas, int slicePixels = 0,
                    float sliceFraction = 0) {
  SpriteImage image{std::move(name), canvas.Width(), canvas.Height(), {}, slicePixels,
                    sliceFraction};
  image.rgba.reserve(static_cast<size_t>(canvas.Width() * canvas.Height() * 4));
  for (int y = 0; y < canvas.Height(); ++y)
    for (int x = 0; x < canvas.Width(); ++x) {
      const Rgba c = canvas.At(x, y);
      for (float v : {c.r, c.g, c.b, c.a}) image.rgba.push_back(ToByte(v));
    }
  return image;
}

// A small integer hash: the same speckles on every run.
float Hash(int x, int y, int salt) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(salt) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// ---- The painter ----------------------------------------------------

class Painter {
 public:
  Painter(float pixelsPerUnit) : ppu_(pixelsPerUnit), ui_(pixelsPerUnit / 100) {}
  std::vector<SpriteImage> TakeImages() { return std::move(images_); }

  void All() {
    Tile();
    TileSand();
    Joins();
    Arrows();
    Shadow();
    Dots();
    Slot();
    BufferSlot();
    Symbols();
    Lid();
    FormBackground();
    Cap();
    for (int i = 1; i <= 3; ++i) Praise(i);
    Hand();
    Panel();
    Banner();
    Buttons();
    Slider();
    Plain();
    Icons();
  }

 private:
  Frame World(float w, float h) const { return Frame(w, h, ppu_); }
  // Interface sprites: sizes in reference pixels, drawn in units of 1 px.
  Frame Ui(float w, float h) const { return Frame(w, h, ui_); }
  void Add(std::string name, const Frame& f, int slicePixels = 0, float sliceFraction = 0) {
    images_.push_back(ToImage(std::move(name), f.canvas, slicePixels, sliceFraction));
  }

  // ---- Board pieces -------------------------------------------------

  void Tile() {
    Frame f = World(kBody, kBody);
    const float h = kBody / 2;
    // A pixel past the quad, so the straight edges are solid where the
    // joins meet them.
    f.Fill(f.Box(0, 0, h + 1 / f.k, h + 1 / f.k, kTileRadius), Grey(kRim));
    // The sheen: a soft lighter dome, kept off the band along the edges
    // that a neighbour's joins cover (as wide as the corner radius).
    f.Fill(f.Box(0, 0.02f, 0.2f, 0.2f, 0.12f), Grey(1, 0.9f), 0.14f);
    f.Fill(f.Box(-0.06f, 0.17f, 0.11f, 0.04f, 0.04f), Grey(1, 0.4f), 0.05f);
    Add("tile", f);
  }

  // Sand: paler speckled grains in the tile's outline, a little crumbled at
  // the rim.
  void TileSand() {
    Frame f = World(kBody, kBody);
    const float h = kBody / 2;
    f.Fill(f.Box(0, 0, h - 0.01f, h - 0.01f, kTileRadius), Grey(0.93f), 0.03f);
    Canvas& c = f.canvas;
    const int cell = std::max(2, static_cast<int>(f.L(0.045f)));
    for (int gy = 0; gy * cell < c.Height(); ++gy)
      for (int gx = 0; gx * cell < c.Width(); ++gx) {
        const float jx = Hash(gx, gy, 1), jy = Hash(gx, gy, 2), shade = Hash(gx, gy, 3);
        const Vec2 centre{(gx + 0.2f + 0.6f * jx) * cell, (gy + 0.2f + 0.6f * jy) * cell};
        const float radius = cell * (0.28f + 0.2f * Hash(gx, gy, 4));
        const Rgba grain = shade < 0.5f ? Grey(0.62f + 0.2f * shade) : Grey(1.0f);
        const Shape inside = Intersect(Circle(centre, radius),
                                       f.Box(0, 0, h - 0.02f, h - 0.02f, kTileRadius));
        c.Fill(inside, grain, 1.2f);
      }
    Add("tile_sand", f);
  }

  void Joins() {
    // The joins between two cells of a group; the template sizes them.
    const float half = kGap / 2;
    auto solid = [&](const char* name, float w, float h) {
      Frame f = World(w, h);
      f.Fill(f.Box(0, 0, w, h, 0), Grey(kRim));
      Add(name, f);
    };
    solid("tile_edge_up", kBody, half);
    solid("tile_edge_down", kBody, half);
    solid("tile_edge_left", half, kBody);
    solid("tile_edge_right", half, kBody);
    solid("tile_fill", kGap, kGap);
    // A concave corner's fillet: solid, less a quarter disc centred on the
    // piece's outer corner, drawn finer than its use so the bite is smooth.
    struct Corner {
      const char* name;
      float sx, sy;
    };
    for (const Corner& c : {Corner{"tile_corner_ur", 1, 1}, Corner{"tile_corner_ul", -1, 1},
                            Corner{"tile_corner_dr", 1, -1}, Corner{"tile_corner_dl", -1, -1}}) {
      Frame f(1, 1, 32);
      f.Fill(Subtract(f.Box(0, 0, 1, 1, 0), f.Disc(c.sx * 0.5f, c.sy * 0.5f, 1)), Grey(kRim));
      Add(c.name, f);
    }
  }

  // The arrow's outline in its own units: pointing up, centred.
  static Shape ArrowShape(const Frame& f, float grow) {
    const Shape head = Grow(f.Poly({{-0.165f, -0.005f}, {0.165f, -0.005f}, {0, 0.175f}}), 0.035f * f.k);
    const Shape shaft = f.Box(0, -0.085f, 0.068f, 0.125f, 0.05f);
    return Grow(Union(head, shaft), grow * f.k);
  }

  void Arrows() {
    {
      Frame f = World(kArrow, kArrow);
      f.Fill(ArrowShape(f, 0), f.Gradient(Grey(1), Grey(0.9f)));
      Add("arrow", f);
    }
    {
      Frame f = World(kArrowOutline, kArrowOutline);
      // The outline sits a touch low, a cut edge under a raised arrow. Dark
      // enough that, tinted by any cell's colour (white and yellow too), it
      // keeps the white arrow apart from the tile.
      f.Fill(Translate(ArrowShape(f, 0.04f), {0, f.L(0.018f)}), Grey(0.22f));
      Add("arrow_outline", f);
    }
  }

  void Shadow() {
    Frame f = World(kBody, kBody);
    f.Fill(f.Box(0, 0, kBody / 2 - 0.06f, kBody / 2 - 0.06f, kTileRadius), Grey(1), 0.1f);
    Add("shadow", f);
  }

  void Dots() {
    {
      Frame f(1, 1, 48);
      f.Fill(f.Disc(0, 0, 0.4f), paints::Radial(Grey(1), Grey(0.72f), f.P(-0.15f, 0.15f), f.L(0.6f)));
      f.Fill(f.Disc(-0.13f, 0.13f, 0.11f), Grey(1, 0.7f), 0.1f);
      Add("grain", f);
    }
    {
      Frame f(1, 1, 64);
      f.Fill(f.Disc(0, 0, 0.3f), Grey(1, 0.95f), 0.4f);
      Add("puff", f);
    }
    {
      Frame f(1, 1, 32);
      f.Fill(f.Disc(0, 0, 0.36f), Grey(1), 0.2f);
      Add("particle", f);
    }
  }

  // ---- Tray pieces --------------------------------------------------

  // A socket in the tray: a rim round a well sunk under a thin shade at its
  // top. The well stays nearly as light as a tile, so that the tint reads
  // as the colour it is (a dark well would turn white into grey, orange
  // into brown); the depth is all in the shade and the lip.
  void Slot() {
    const float s = 0.92f / 2;
    Frame f = World(0.92f, 0.92f);
    f.Fill(f.Box(0, -0.01f, s - 0.01f, s - 0.02f, 0.17f), Grey(0.62f));
    f.Fill(f.Box(0, 0.01f, s - 0.01f, s - 0.02f, 0.17f), Grey(1));
    f.Fill(f.Box(0, 0, s - 0.07f, s - 0.07f, 0.12f), f.Gradient(Grey(0.8f), Grey(0.95f), s, -s));
    f.Fill(f.Box(0, -0.035f, s - 0.09f, s - 0.11f, 0.1f), Grey(0.94f), 0.05f);
    Add("slot", f);
  }

  // An empty buffer socket: a dashed white rim round a faint, see-through
  // well. Every form slot is a solid tile of its colour, so none (not white,
  // grey or black either) is taken for it.
  void BufferSlot() {
    const float s = 0.92f / 2;
    Frame f = World(0.92f, 0.92f);
    f.Fill(f.Box(0, 0, s - 0.05f, s - 0.05f, 0.14f), Grey(0.1f, 0.22f));
    const float e = s - 0.05f;  // the rim's line
    const float r = 0.028f;
    Shape dashes = f.Line({-0.16f, e}, {0.16f, e}, r);
    dashes = Union(dashes, f.Line({-0.16f, -e}, {0.16f, -e}, r));
    dashes = Union(dashes, f.Line({e, -0.16f}, {e, 0.16f}, r));
    dashes = Union(dashes, f.Line({-e, -0.16f}, {-e, 0.16f}, r));
    for (float x : {-1.0f, 1.0f})
      for (float y : {-1.0f, 1.0f}) dashes = Union(dashes, f.Disc(x * (e - 0.05f), y * (e - 0.05f), r * 1.3f));
    f.Fill(dashes, Grey(1, 0.92f));
    Add("slot_buffer", f);
  }

  // One shape per play colour, white on a dark rim so that it reads on
  // every colour of the library and in grey scale.
  static Shape SymbolShape(const Frame& f, int colorId) {
    auto star = [&f](int points, float outer, float inner) {
      std::vector<Vec2> pts;
      for (int i = 0; i < points * 2; ++i) {
        const float a = 3.14159265f * (0.5f + static_cast<float>(i) / points);
        const float r = i % 2 == 0 ? outer : inner;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
      }
      return f.Poly(std::move(pts));
    };
    // Kept apart in outline, not only in detail: at phone size a circle
    // and a hexagon, say, are one blot. A solid shape never shares its
    // size with another solid one; the rest are hollow, split or thin.
    switch (colorId) {
      case 1: return f.Disc(0, 0, 0.31f);                                       // dot
      case 2: return f.Box(0, 0, 0.37f, 0.37f, 0);                              // square
      case 3: return f.Poly({{-0.38f, -0.3f}, {0.38f, -0.3f}, {0, 0.38f}});     // triangle
      case 4: return f.Poly({{0, 0.42f}, {0.23f, 0}, {0, -0.42f}, {-0.23f, 0}});  // diamond
      case 5: return star(5, 0.42f, 0.17f);                                     // star
      case 6: return Union(f.Box(0, 0, 0.38f, 0.11f, 0.02f), f.Box(0, 0, 0.11f, 0.38f, 0.02f));  // plus
      case 7: return Union(f.Poly({{-0.32f, 0.38f}, {0.32f, 0.38f}, {0, 0.02f}}),
                           f.Poly({{-0.32f, -0.38f}, {0.32f, -0.38f}, {0, -0.02f}}));  // hourglass
      case 8: return Ring(f.P(0, 0), f.L(0.26f), f.L(0.08f));                  // ring
      case 9: return Union(f.Line({-0.27f, -0.27f}, {0.27f, 0.27f}, 0.09f),
                           f.Line({-0.27f, 0.27f}, {0.27f, -0.27f}, 0.09f));   // cross
      case 10: return Union(f.Box(-0.18f, 0, 0.09f, 0.36f, 0.03f), f.Box(0.18f, 0, 0.09f, 0.36f, 0.03f));  // bars
      case 11: return Intersect(f.Disc(0, -0.16f, 0.4f), f.Box(0, 0.06f, 0.42f, 0.22f, 0));  // dome
      default: return Subtract(f.Box(0, 0, 0.33f, 0.33f, 0.04f), f.Box(0, 0, 0.2f, 0.2f, 0.02f));  // frame
    }
  }

  void Symbols() {
    for (int id = 1; id <= 12; ++id) {
      // Shown at about a third of a cell: half the board's resolution is plenty.
      Frame f(1, 1, ppu_ * 0.5f);
      const Shape shape = SymbolShape(f, id);
      f.Fill(Grow(shape, f.L(0.09f)), Grey(0.08f, 0.9f));
      f.Fill(shape, Grey(1));
      Add("symbol_" + std::to_string(id), f);
    }
  }

  // The lid that closes over a filled slot: a glossy cover with a grip.
  void Lid() {
    const float s = 0.96f / 2;
    Frame f = World(0.96f, 0.96f);
    f.Fill(f.Box(0, -0.02f, s - 0.01f, s - 0.03f, 0.18f), Grey(0.62f));
    f.Fill(f.Box(0, 0.01f, s - 0.01f, s - 0.03f, 0.18f), f.Gradient(Grey(1), Grey(0.84f), s, -s));
    f.Fill(f.Box(0, 0.2f, s - 0.1f, 0.09f, 0.08f), Grey(1, 0.55f), 0.05f);
    f.Fill(f.Box(0, -0.08f, 0.2f, 0.045f, 0.045f), Grey(0.7f));
    f.Fill(f.Box(0, -0.07f, 0.2f, 0.035f, 0.035f), Grey(0.93f));
    Add("lid", f);
  }

  // Sliced sprites are drawn on a square; `fraction` of the shorter side of
  // the stretched quad is the corner's size.
  void FormBackground() {
    const int px = 160;
    Frame f(px, px, 1);
    const float r = 34, h = px / 2.0f;
    f.Fill(RoundedRect(f.P(0, 0), {h, h}, r), Grey(1, 0.42f));
    f.Fill(Subtract(RoundedRect(f.P(0, 0), {h, h}, r), RoundedRect(f.P(0, 0), {h - 5, h - 5}, r - 5)),
           Grey(1, 0.75f));
    f.Fill(RoundedRect(f.P(0, -3), {h - 10, h - 12}, r - 9), Grey(0.86f, 0.25f), 6);
    Add("form_bg", f, 48, 0.12f);
  }

  void Cap() {
    const int px = 160;
    Frame f(px, px, 1);
    const float r = 34, h = px / 2.0f;
    f.Fill(RoundedRect(f.P(0, 0), {h, h}, r), Grey(0.6f));
    f.Fill(RoundedRect(f.P(0, 3), {h, h - 3}, r), f.Gradient(Grey(1), Grey(0.86f), h, -h));
    f.Fill(RoundedRect(f.P(0, 44), {h - 16, 14}, 12), Grey(1, 0.6f), 8);
    Add("cap", f, 48, 0.12f);
  }

  // A ribbon with one, two or three gold stars.
  void Praise(int stars) {
    Frame f = World(3, 1.2f);
    const Rgba ribbonTop{0.98f, 0.42f, 0.55f}, ribbonBottom{0.86f, 0.2f, 0.45f};
    const Rgba fold{0.62f, 0.12f, 0.3f};
    f.Fill(f.Poly({{-1.45f, 0.12f}, {-1.05f, 0.12f}, {-1.05f, -0.42f}, {-1.45f, -0.42f}, {-1.28f, -0.15f}}), fold);
    f.Fill(f.Poly({{1.45f, 0.12f}, {1.05f, 0.12f}, {1.05f, -0.42f}, {1.45f, -0.42f}, {1.28f, -0.15f}}), fold);
    f.Fill(f.Box(0, -0.06f, 1.2f, 0.33f, 0.12f), Grey(0, 0.25f), 0.08f);
    f.Fill(f.Box(0, 0, 1.2f, 0.32f, 0.12f), f.Gradient(ribbonTop, ribbonBottom, 0.32f, -0.32f));
    f.Fill(f.Box(0, 0.18f, 1.1f, 0.07f, 0.06f), Rgba{1, 1, 1, 0.3f}, 0.05f);
    const float spacing = 0.62f;
    for (int i = 0; i < stars; ++i) {
      const float x = (i - (stars - 1) / 2.0f) * spacing;
      const float size = stars == 3 && i == 1 ? 0.42f : 0.34f;
      const float y = stars == 3 && i == 1 ? 0.1f : 0.02f;
      Star(f, x, y, size);
    }
    Add("praise_" + std::to_string(stars), f);
  }

  static Shape StarShape(const Frame& f, float x, float y, float radius) {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
      const float angle = kPi / 2 + i * kPi / 5;
      const float r = i % 2 == 0 ? radius : radius * 0.48f;
      pts.push_back({x + r * std::cos(angle), y + r * std::sin(angle)});
    }
    return Grow(f.Poly(pts), f.L(radius * 0.06f));
  }

  static void Star(Frame& f, float x, float y, float radius) {
    f.Fill(Grow(StarShape(f, x, y - radius * 0.08f, radius), f.L(radius * 0.1f)), Rgba{0.55f, 0.3f, 0.05f});
    f.Fill(StarShape(f, x, y, radius),
           f.Gradient(Rgba{1, 0.93f, 0.45f}, Rgba{1, 0.62f, 0.08f}, y + radius, y - radius));
    f.Fill(StarShape(f, x - radius * 0.1f, y + radius * 0.16f, radius * 0.35f), Rgba{1, 1, 0.85f, 0.6f},
           radius * 0.1f);
  }

  // ---- Hand and windows ---------------------------------------------

  void Hand() {
    Frame f = Ui(200, 240);
    // In pixels of a 200 x 240 sprite, y up from its centre; the fingertip
    // is at the top, 38 % in from the left.
    const float tipX = 200 * 0.38f - 100;
    const Shape finger = f.Line({tipX, 98}, {tipX, 10}, 21);
    const Shape palm = f.Box(12, -28, 58, 52, 28);
    const Shape folded = Union(Union(f.Line({-2, 12}, {44, 8}, 19), f.Line({2, -14}, {50, -16}, 19)),
                               f.Line({6, -40}, {52, -42}, 18));
    const Shape thumb = f.Line({-48, -40}, {-62, 6}, 18);
    const Shape hand = Union(Union(finger, palm), Union(folded, thumb));
    const Shape cuff = f.Box(14, -98, 52, 20, 8);
    const Rgba ink{0.2f, 0.13f, 0.1f};
    f.Fill(Grow(Union(hand, cuff), f.L(6)), Grey(0, 0.25f), f.L(10));
    f.Fill(Grow(Union(hand, cuff), f.L(5)), ink);
    f.Fill(hand, f.Gradient(Rgba{1, 0.9f, 0.8f}, Rgba{0.96f, 0.76f, 0.62f}, 110, -90));
    // The folded fingers' creases.
    for (float y : {-1.0f, -27.0f})
      f.Fill(f.Line({4, y}, {46, y - 2}, 2.2f), Rgba{0.72f, 0.48f, 0.38f});
    f.Fill(cuff, f.Gradient(Rgba{0.4f, 0.62f, 1}, Rgba{0.22f, 0.4f, 0.85f}, -78, -118));
    f.Fill(f.Box(tipX, 80, 8, 10, 8), Rgba{1, 1, 1, 0.5f}, f.L(4));
    Add("hand", f);
  }

  // A window: white card with a soft drop shadow inside its margin.
  void Panel() {
    const int px = 200;
    Frame f(px, px, 1);
    const float h = px / 2.0f;
    f.Fill(RoundedRect(f.P(0, -6), {h - 10, h - 12}, 40), Grey(0, 0.35f), 16);
    f.Fill(RoundedRect(f.P(0, 0), {h - 12, h - 12}, 36), f.Gradient(Grey(1), Grey(0.93f)));
    f.Fill(Subtract(RoundedRect(f.P(0, 0), {h - 12, h - 12}, 36),
                    RoundedRect(f.P(0, -3), {h - 14, h - 16}, 34)),
           Grey(1));
    Add("panel", f, 60, 0.1f);
  }

  // Grey, so that the interface's tint gives it its colour.
  void Banner() {
    Frame f = Ui(640, 150);
    const Rgba fold = Grey(0.5f), tail = Grey(0.78f);
    f.Fill(f.Poly({{-318, 12}, {-230, 12}, {-230, -58}, {-318, -58}, {-290, -23}}), tail);
    f.Fill(f.Poly({{318, 12}, {230, 12}, {230, -58}, {318, -58}, {290, -23}}), tail);
    f.Fill(f.Poly({{-250, -58}, {-230, -58}, {-230, -38}}), fold);
    f.Fill(f.Poly({{250, -58}, {230, -58}, {230, -38}}), fold);
    f.Fill(f.Box(0, -6, 262, 52, 14), Grey(0, 0.3f), f.L(10));
    f.Fill(f.Box(0, 0, 260, 50, 14), f.Gradient(Grey(1), Grey(0.82f), 50, -50));
    f.Fill(f.Box(0, 30, 240, 10, 8), Grey(1, 0.35f), f.L(6));
    f.Fill(Subtract(f.Box(0, 0, 252, 42, 10), f.Box(0, 0, 248, 38, 8)), Grey(1, 0.8f));
    Add("banner", f);
  }

  void Buttons() {
    auto pill = [&](const char* name, Rgba top, Rgba bottom, Rgba lip) {
      const int px = 128;
      Frame f(px, px, 1);
      const float h = px / 2.0f;
      f.Fill(RoundedRect(f.P(0, -4), {h - 4, h - 6}, h - 6), Grey(0, 0.3f), 8);
      f.Fill(RoundedRect(f.P(0, -2), {h - 6, h - 8}, h - 8), lip);
      f.Fill(RoundedRect(f.P(0, 3), {h - 6, h - 9}, h - 9), f.Gradient(top, bottom, h, -h));
      f.Fill(RoundedRect(f.P(0, 26), {h - 22, 10}, 10), Rgba{1, 1, 1, 0.35f}, 6);
      Add(name, f, 58, 0.5f);
    };
    pill("button", Grey(1), Grey(0.85f), Grey(0.62f));
    pill("button_green", {0.52f, 0.9f, 0.38f}, {0.28f, 0.74f, 0.26f}, {0.16f, 0.5f, 0.2f});
  }

  void Slider() {
    const int px = 64;
    {
      Frame f(px, px, 1);
      f.Fill(RoundedRect(f.P(0, 0), {30, 30}, 30), Grey(0.55f));
      f.Fill(RoundedRect(f.P(0, -2), {27, 27}, 27), Grey(0.85f));
      Add("slider_track", f, 31, 0.5f);
    }
    {
      Frame f(px, px, 1);
      f.Fill(RoundedRect(f.P(0, 0), {27, 27}, 27), Grey(1));
      Add("slider_fill", f, 31, 0.5f);
    }
    {
      Frame f = Ui(96, 96);
      f.Fill(f.Disc(0, -4, 42), Grey(0, 0.35f), f.L(8));
      f.Fill(f.Disc(0, 0, 40), Rgba{0.2f, 0.4f, 0.8f});
      f.Fill(f.Disc(0, 2, 36), f.Gradient(Grey(1), Rgba{0.86f, 0.9f, 0.97f}, 38, -38));
      f.Fill(f.Disc(0, 0, 13), Rgba{0.3f, 0.5f, 0.9f});
      Add("slider_handle", f);
    }
  }

  void Plain() {
    {
      Frame f(8, 8, 1);
      f.Fill(RoundedRect(f.P(0, 0), {8, 8}, 0), Grey(1));
      Add("white", f);
    }
    {
      Frame f(16, 256, 1);
      f.Fill(RoundedRect(f.P(0, 0), {16, 256}, 0),
             f.Gradient(Rgba{0.55f, 0.78f, 0.98f}, Rgba{0.78f, 0.66f, 0.95f}, 128, -128));
      Add("background", f);
    }
    {
      Frame f = Ui(96, 96);
      Star(f, 0, 0, 42);
      Add("star", f);
    }
  }

  // ---- Icons --------------------------------------------------------

  // Round buttons: a white face on a blue rim, with a deep blue glyph.
  void Icons() {
    struct Icon {
      const char* name;
      Shape (*glyph)(const Frame&);
    };
    static const Icon icons[] = {
        {"icon_pause", [](const Frame& f) { return Union(f.Box(-13, 0, 7, 22, 5), f.Box(13, 0, 7, 22, 5)); }},
        {"icon_resume", [](const Frame& f) { return PlayGlyph(f, 1); }},
        {"icon_next", [](const Frame& f) { return PlayGlyph(f, 1); }},
        {"icon_previous", [](const Frame& f) { return PlayGlyph(f, -1); }},
        {"icon_restart", RestartGlyph},
        {"icon_sound_on", [](const Frame& f) { return Union(Speaker(f), Waves(f)); }},
        {"icon_sound_off", [](const Frame& f) { return Union(Speaker(f), Cross(f, 22, 0, 10)); }},
        {"icon_vibration_on", [](const Frame& f) { return Union(Phone(f), Buzz(f)); }},
        {"icon_vibration_off", [](const Frame& f) { return Slashed(f, Union(Phone(f), Buzz(f))); }},
        {"icon_close", [](const Frame& f) { return Cross(f, 0, 0, 17); }},
        {"icon_hint", Bulb},
        {"icon_undo", UndoGlyph},
        {"icon_symbols_on", SymbolTrio},
        {"icon_symbols_off", [](const Frame& f) { return Slashed(f, SymbolTrio(f)); }},
        {"icon_motion_reduced", [](const Frame& f) { return Union(f.Disc(0, 0, 13), f.Box(0, -22, 20, 3, 2)); }},
        {"icon_motion_full", [](const Frame& f) { return Union(f.Disc(12, 0, 13), SpeedLines(f)); }},
    };
    for (const Icon& icon : icons) {
      Frame f = Ui(120, 120);
      f.Fill(f.Disc(0, -5, 56), Grey(0, 0.3f), f.L(6));
      f.Fill(f.Disc(0, -2, 54), Rgba{0.16f, 0.33f, 0.7f});
      f.Fill(f.Disc(0, 2, 50), f.Gradient(Grey(1), Rgba{0.85f, 0.9f, 0.98f}, 52, -52));
      f.Fill(f.Box(0, 32, 30, 8, 8), Rgba{1, 1, 1, 0.8f}, f.L(6));
      f.Fill(Translate(icon.glyph(f), {0, f.L(2)}), Rgba{0.17f, 0.3f, 0.62f});
      Add(icon.name, f);
    }
  }

  static Shape PlayGlyph(const Frame& f, float dir) {
    const Shape tri = Grow(f.Poly({{-10 * dir, -17}, {-10 * dir, 17}, {17 * dir, 0}}), f.L(5));
    return Translate(tri, {f.L(2 * dir), 0});
  }
  static Shape RestartGlyph(const Frame& f) {
    const Shape ring = Ring(f.P(0, 0), f.L(21), f.L(9));
    const Shape gap = f.Poly({{0, 0}, {40, 40}, {40, 6}});
    const Shape head = Grow(f.Poly({{8, 26}, {30, 22}, {26, 2}}), f.L(2));
    return Union(Subtract(ring, gap), head);
  }
  // A way back: an arrow pointing left that comes round from below.
  static Shape UndoGlyph(const Frame& f) {
    const Shape arc = Intersect(Ring(f.P(4, -2), f.L(17), f.L(8)), f.Poly({{4, -60}, {60, -60}, {60, 60}, {4, 60}}));
    const Shape top = f.Box(-4, 15, 9, 4, 1);
    const Shape bottom = f.Box(-4, -19, 9, 4, 2);
    const Shape head = Grow(f.Poly({{-26, 15}, {-11, 29}, {-11, 1}}), f.L(2));
    return Union(Union(arc, top), Union(bottom, head));
  }
  // A light bulb: a globe on a short screw base.
  static Shape Bulb(const Frame& f) {
    const Shape globe = Union(f.Disc(0, 8, 19), f.Poly({{-11, -4}, {11, -4}, {7, -14}, {-7, -14}}));
    return Union(globe, Union(f.Box(0, -18, 8, 2.5f, 2), f.Box(0, -24, 6, 2.5f, 2)));
  }
  // Three of the symbols: a circle, a triangle, a square.
  static Shape SymbolTrio(const Frame& f) {
    const Shape circle = f.Disc(-14, 12, 10);
    const Shape triangle = f.Poly({{4, 2}, {26, 2}, {15, 22}});
    return Union(Union(circle, triangle), f.Box(0, -15, 10, 10, 2));
  }
  static Shape Speaker(const Frame& f) {
    return Grow(f.Poly({{-24, -8}, {-14, -8}, {0, -20}, {0, 20}, {-14, 8}, {-24, 8}}), f.L(3));
  }
  static Shape Waves(const Frame& f) {
    const Shape right = f.Poly({{4, 0}, {40, 34}, {40, -34}});
    const Shape arcs = Union(Ring(f.P(0, 0), f.L(12), f.L(5)), Ring(f.P(0, 0), f.L(23), f.L(5)));
    return Translate(Intersect(arcs, right), {f.L(4), 0});
  }
  static Shape Cross(const Frame& f, float x, float y, float r) {
    return Union(f.Line({x - r * 0.6f, y - r * 0.6f}, {x + r * 0.6f, y + r * 0.6f}, 4.5f),
                 f.Line({x - r * 0.6f, y + r * 0.6f}, {x + r * 0.6f, y - r * 0.6f}, 4.5f));
  }
  static Shape Phone(const Frame& f) {
    return Union(Subtract(f.Box(0, 0, 13, 22, 5), f.Box(0, 1, 8, 15, 2)), f.Disc(0, -17.5f, 2.2f));
  }
  static Shape Buzz(const Frame& f) {
    Shape s = f.Line({-22, 12}, {-22, -12}, 3);
    s = Union(s, f.Line({22, 12}, {22, -12}, 3));
    s = Union(s, f.Line({-31, 7}, {-31, -7}, 3));
    return Union(s, f.Line({31, 7}, {31, -7}, 3));
  }
  // Streaks behind a ball that rushes to the right.
  static Shape SpeedLines(const Frame& f) {
    Shape s = f.Line({-30, 10}, {-8, 10}, 3);
    s = Union(s, f.Line({-36, 0}, {-10, 0}, 3));
    return Union(s, f.Line({-30, -10}, {-8, -10}, 3));
  }
  static Shape Slashed(const Frame& f, Shape s) {
    const Shape cut = f.Line({-28, 28}, {28, -28}, 7);
    return Union(Subtract(s, cut), f.Line({-26, 26}, {26, -26}, 3.5f));
  }

  float ppu_, ui_;
  std::vector<SpriteImage> images_;
};

}  // namespace

// ---- The atlas ------------------------------------------------------

const std::vector<std::string>& SpriteNames() {
  static const std::vector<std::string> names = [] {
    Painter painter(8);
    painter.All();
    std::vector<std::string> out;
    for (const SpriteImage& image : painter.TakeImages()) out.push_back(image.name);
    return out;
  }();
  return names;
}

SpriteAtlas BuildSpriteAtlas(float pixelsPerUnit, int freeRows) {
  Painter painter(pixelsPerUnit);
  painter.All();
  SpriteAtlas atlas = PackSprites(painter.TakeImages(), 2048, freeRows);
  // The sand look of a cell's body, full at the value the tray raises it to.
  atlas.blends["tile"] = {"_FadeAmount", "tile_sand", 0.59f, 0.35f, 0.3f};
  return atlas;
}

}  // namespace gf
