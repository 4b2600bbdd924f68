#include "platform/render/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "platform/render/RenderList.h"

namespace gf {
namespace {

std::array<uint8_t, 4> ToBytes(Rgba c) {
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
}

float FloatProperty(const DrawItem& item, const std::string& name, float fallback) {
  for (const auto& [key, value] : item.floats)
    if (key == name) return value;
  return fallback;
}

// The overlay's tint: the base's, greyed and lightened as the blend says.
Rgba BlendTint(Rgba tint, const SpriteBlend& blend, float amount) {
  const float grey = 0.3f * tint.r + 0.59f * tint.g + 0.11f * tint.b;
  Rgba c = Lerp(tint, Rgba{grey, grey, grey, tint.a}, blend.desaturate);
  c = Lerp(c, Rgba{1, 1, 1, tint.a}, blend.lighten);
  c.a = tint.a * amount;
  return c;
}

// SDL's software renderer takes two triangles that make an axis-aligned
// rectangle for a rectangle copy, which keeps flips but drops quarter turns.
// A quad whose bottom edge runs up or down the screen is turned a quarter.
bool QuarterTurned(const std::array<Vec2, 4>& corners) {
  const Vec2 across = corners[1] - corners[0];
  return std::abs(across.x) < std::abs(across.y);
}

}  // namespace

bool QuadBatch::Init(const SpriteAtlas& atlas, const std::string& fontPath, std::string& error) {
  if (!glyphs_.Load(fontPath, error)) return false;
  atlas_.width = atlas.width;
  atlas_.height = atlas.height;
  atlas_.sprites = atlas.sprites;
  atlas_.blends = atlas.blends;
  atlas_.freeTop = atlas.freeTop;
  invW_ = 1.0f / static_cast<float>(std::max(1, atlas_.width));
  invH_ = 1.0f / static_cast<float>(std::max(1, atlas_.height));
  glyphs_.SetRegion(0, atlas_.freeTop, atlas_.width, atlas_.height - atlas_.freeTop);
  known_ = {};
  if (const AtlasSprite* white = atlas_.Find("white")) {
    // Its middle only, so that filtering never reaches its edge.
    white_ = {white->x + white->w / 2, white->y + white->h / 2, 1, 1, 0, 0};
  }
  return true;
}

// An unknown sprite is drawn as a plain tinted quad, and named once on
// standard error so that missing art is found.
const QuadBatch::Known& QuadBatch::Look(std::string_view name) {
  for (const Known& known : known_)
    if (known.sprite && known.name == name) return known;
  const AtlasSprite* sprite = name.empty() ? &white_ : atlas_.Find(name);
  if (!sprite) {
    if (missing_.emplace(name).second)
      std::cerr << "grainfall: no sprite named '" << name << "'; drawn plain\n";
    sprite = &white_;
  }
  Known& known = known_[nextKnown_];
  nextKnown_ = (nextKnown_ + 1) % known_.size();
  known.name.assign(name);
  known.sprite = sprite;
  known.blend = atlas_.FindBlend(name);
  return known;
}

void QuadBatch::AddVertex(Vec2 p, std::array<uint8_t, 4> c, float u, float v) {
  vertices_.push_back({p.x, p.y, c[0], c[1], c[2], c[3], u * invW_, v * invH_});
}

void QuadBatch::AddQuad(const Mapping& map, const std::array<Vec2, 4>& corners,
                        const AtlasSprite& s, Rgba color) {
  if (s.slicePixels > 0) return AddSliced(map, corners, s, color);
  const Patch patch{corners[0], corners[1] - corners[0], corners[3] - corners[0], QuarterTurned(corners)};
  AddPatch(map, patch, {0, 0}, {1, 1}, {static_cast<float>(s.x), static_cast<float>(s.y + s.h)},
           {static_cast<float>(s.x + s.w), static_cast<float>(s.y)}, ToBytes(color));
}

// A piece larger than the renderer takes whole goes in tiles, each with its
// own share of the texture.
void QuadBatch::AddPatch(const Mapping& map, const Patch& patch, Vec2 from, Vec2 to, Vec2 texFrom,
                         Vec2 texTo, std::array<uint8_t, 4> c) {
  auto tiles = [&](Vec2 side, float share) {
    if (largestPiece_ <= 0) return 1;
    return std::max(1, static_cast<int>(std::ceil(side.Length() * share * map.scale / largestPiece_)));
  };
  const int columns = tiles(patch.across, to.x - from.x), rows = tiles(patch.up, to.y - from.y);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i) {
      const float a0 = static_cast<float>(i) / columns, a1 = static_cast<float>(i + 1) / columns;
      const float b0 = static_cast<float>(j) / rows, b1 = static_cast<float>(j + 1) / rows;
      const size_t base = vertices_.size();
      vertices_.resize(base + 4);
      QuadVertex* corner = vertices_.data() + base;
      for (auto [a, b] : {std::pair{a0, b0}, {a1, b0}, {a1, b1}, {a0, b1}}) {
        const float fx = Lerp(from.x, to.x, a), fy = Lerp(from.y, to.y, b);
        const Vec2 p = map(patch.origin + patch.across * fx + patch.up * fy);
        *corner++ = {p.x, p.y, c[0], c[1], c[2], c[3], Lerp(texFrom.x, texTo.x, a) * invW_,
                     Lerp(texFrom.y, texTo.y, b) * invH_};
      }
      const int first = static_cast<int>(base);
      AddPiece(first, first + 1, first + 2, first + 3, patch.turned);
    }
}

// Four triangles about the middle match no rectangle, so every renderer
// draws a turned piece as turned.
void QuadBatch::AddPiece(int bottomLeft, int bottomRight, int topRight, int topLeft, bool turned) {
  ++quads_;
  if (!turned) {
    // A piece wholly outside its clip (a zoomed board's far side) draws nothing.
    if (clip_ && OutsideClip(bottomLeft, bottomRight, topRight, topLeft)) return;
    // A piece wholly inside its clip, as most of a board is, needs no cutting.
    if (!clip_ || (InsideClip(bottomLeft) && InsideClip(bottomRight) && InsideClip(topRight) &&
                   InsideClip(topLeft))) {
      const size_t at = indices_.size();
      indices_.resize(at + 6);
      int* out = indices_.data() + at;
      out[0] = bottomLeft, out[1] = bottomRight, out[2] = topRight;
      out[3] = bottomLeft, out[4] = topRight, out[5] = topLeft;
      return;
    }
    AddTriangle(bottomLeft, bottomRight, topRight);
    AddTriangle(bottomLeft, topRight, topLeft);
    return;
  }
  const QuadVertex& a = vertices_[static_cast<size_t>(bottomLeft)];
  const QuadVertex& b = vertices_[static_cast<size_t>(topRight)];
  const QuadVertex middle{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, a.r, a.g, a.b, a.a,
                          (a.u + b.u) * 0.5f, (a.v + b.v) * 0.5f};
  const int m = static_cast<int>(vertices_.size());
  vertices_.push_back(middle);
  if (clip_ && OutsideClip(bottomLeft, bottomRight, topRight, topLeft)) return;
  AddTriangle(m, bottomLeft, bottomRight);
  AddTriangle(m, bottomRight, topRight);
  AddTriangle(m, topRight, topLeft);
  AddTriangle(m, topLeft, bottomLeft);
}

void QuadBatch::AddTriangle(int a, int b, int c) {
  // Most of a clipped board lies wholly inside its clip.
  if (clip_ && !(InsideClip(a) && InsideClip(b) && InsideClip(c))) return AddClippedTriangle(a, b, c);
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

namespace {

// The point a fraction `t` of the way from `p` to `q`, in every attribute.
QuadVertex Between(const QuadVertex& p, const QuadVertex& q, float t) {
  auto byte = [t](uint8_t from, uint8_t to) {
    return static_cast<uint8_t>(std::lround(Lerp(static_cast<float>(from), static_cast<float>(to), t)));
  };
  return {Lerp(p.x, q.x, t), Lerp(p.y, q.y, t), byte(p.r, q.r), byte(p.g, q.g), byte(p.b, q.b),
          byte(p.a, q.a), Lerp(p.u, q.u, t), Lerp(p.v, q.v, t)};
}

}  // namespace

// The triangle cut by each edge of the box in turn: what stays is a convex
// polygon of at most seven corners, drawn as a fan.
void QuadBatch::AddClippedTriangle(int a, int b, int c) {
  const ClipBox box = *clip_;
  std::array<QuadVertex, 8> polygon{vertices_[static_cast<size_t>(a)], vertices_[static_cast<size_t>(b)],
                                    vertices_[static_cast<size_t>(c)]};
  // Signed distance inside each edge: positive within.
  using Edge = float (*)(const QuadVertex&, const ClipBox&);
  const Edge edges[] = {
      [](const QuadVertex& v, const ClipBox& k) { return v.x - k.left; },
      [](const QuadVertex& v, const ClipBox& k) { return k.right - v.x; },
      [](const QuadVertex& v, const ClipBox& k) { return v.y - k.top; },
      [](const QuadVertex& v, const ClipBox& k) { return k.bottom - v.y; },
  };
  size_t count = 3;
  std::array<QuadVertex, 8> cut{};
  for (Edge edge : edges) {
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
      const QuadVertex& from = polygon[(i + count - 1) % count];
      const QuadVertex& to = polygon[i];
      const float dFrom = edge(from, box), dTo = edge(to, box);
      if ((dFrom >= 0) != (dTo >= 0)) cut[kept++] = Between(from, to, dFrom / (dFrom - dTo));
      if (dTo >= 0) cut[kept++] = to;
    }
    polygon = cut;
    count = kept;
    if (count < 3) return;
  }
  const int base = static_cast<int>(vertices_.size());
  vertices_.insert(vertices_.end(), polygon.begin(), polygon.begin() + static_cast<std::ptrdiff_t>(count));
  for (size_t i = 1; i + 1 < count; ++i)
    indices_.insert(indices_.end(), {base, base + static_cast<int>(i), base + static_cast<int>(i + 1)});
}

// Nine pieces: the corners keep their drawn shape at `sliceFraction` of the
// quad's shorter side, the edges and the middle stretch.
void QuadBatch::AddSliced(const Mapping& map, const std::array<Vec2, 4>& corners,
                          const AtlasSprite& s, Rgba color) {
  const Vec2 origin = corners[0];
  const Vec2 across = corners[1] - corners[0], up = corners[3] - corners[0];
  const float w = across.Length(), h = up.Length();
  if (w <= 0 || h <= 0) return;
  const float border = std::min(s.sliceFraction * std::min(w, h), 0.5f * std::min(w, h));
  const float fx[4] = {0, border / w, 1 - border / w, 1};
  const float fy[4] = {0, border / h, 1 - border / h, 1};
  const float p = static_cast<float>(std::min(s.slicePixels, std::min(s.w, s.h) / 2));
  const float tx[4] = {static_cast<float>(s.x), s.x + p, s.x + s.w - p, static_cast<float>(s.x + s.w)};
  // Texture rows run from the top; the quad's y from its bottom.
  const float ty[4] = {static_cast<float>(s.y + s.h), s.y + s.h - p, s.y + p, static_cast<float>(s.y)};
  const auto c = ToBytes(color);
  const Patch patch{origin, across, up, QuarterTurned(corners)};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      AddPatch(map, patch, {fx[i], fy[j]}, {fx[i + 1], fy[j + 1]}, {tx[i], ty[j]}, {tx[i + 1], ty[j + 1]}, c);
}

void QuadBatch::AddSprite(const Mapping& map, const DrawItem& item) {
  const Known& known = Look(item.sprite);
  // The overlay's lookup may take this entry's place.
  const SpriteBlend* blend = known.blend;
  AddQuad(map, item.corners, *known.sprite, item.color);
  if (item.floats.empty() || !blend) return;
  const float value = FloatProperty(item, blend->property, 0);
  const float amount = std::clamp(value / blend->fullAt, 0.0f, 1.0f);
  if (amount <= 0) return;
  AddQuad(map, item.corners, SpriteFor(blend->overlay), BlendTint(item.color, *blend, amount));
}

// Lines centred in the rectangle as a block; each aligned on its own; the
// whole shrunk to fit the rectangle where it would not.
void QuadBatch::AddText(const Mapping& map, const DrawItem& item) {
  int size = static_cast<int>(std::lround(item.fontSize * map.scale));
  if (size <= 0 || item.text.empty()) return;
  const float width = item.rect.size.x * map.scale;
  const float height = item.rect.size.y * map.scale;
  const GlyphCache::Block block = glyphs_.Fit(item.text, size, width, height);
  const Vec2 topLeft = map({item.rect.Min().x, item.rect.Max().y});
  float baseline = topLeft.y + (height - block.Height()) * 0.5f + block.ascent;
  const auto c = ToBytes(item.color);
  for (const GlyphCache::Line& line : block.lines) {
    float left = topLeft.x;
    if (item.align == TextAlign::Center) left += (width - line.width) * 0.5f;
    else if (item.align == TextAlign::Right) left += width - line.width;
    for (const GlyphCache::PlacedGlyph& g : line.glyphs) {
      const GlyphCache::Glyph& glyph = *g.glyph;
      if (glyph.w == 0) continue;
      // Whole pixels keep small text crisp.
      const float x0 = std::round(left + g.x + glyph.xoff), y0 = std::round(baseline + glyph.yoff);
      const float x1 = x0 + glyph.w, y1 = y0 + glyph.h;
      const int base = static_cast<int>(vertices_.size());
      const float u0 = static_cast<float>(glyph.x), v0 = static_cast<float>(glyph.y);
      AddVertex({x0, y0}, c, u0, v0);
      AddVertex({x1, y0}, c, u0 + glyph.w, v0);
      AddVertex({x1, y1}, c, u0 + glyph.w, v0 + glyph.h);
      AddVertex({x0, y1}, c, u0, v0 + glyph.h);
      AddPiece(base, base + 1, base + 2, base + 3, false);
    }
    baseline += block.lineHeight;
  }
}

void QuadBatch::AddBackdrop(const Mapping& map, Vec2 screenSize) {
  const AtlasSprite& sprite = SpriteFor(backdrop_);
  for (int i = 0; i < backdropStrips_; ++i) {
    const float t0 = static_cast<float>(i) / backdropStrips_;
    const float t1 = static_cast<float>(i + 1) / backdropStrips_;
    const float y0 = screenSize.y * t0, y1 = screenSize.y * t1;
    AtlasSprite strip = sprite;
    strip.y = sprite.y + static_cast<int>(std::lround(sprite.h * (1 - t1)));
    strip.h = std::max(1, static_cast<int>(std::lround(sprite.h * (1 - t0))) -
                              static_cast<int>(std::lround(sprite.h * (1 - t1))));
    AddQuad(map, {Vec2{0, y0}, Vec2{screenSize.x, y0}, Vec2{screenSize.x, y1}, Vec2{0, y1}}, strip,
            Rgba::White());
  }
}

void QuadBatch::Build(const RenderList& list, Vec2 screenSize, TargetRect viewport) {
  vertices_.clear();
  indices_.clear();
  quads_ = 0;
  glyphs_.BeginFrame();
  if (screenSize.x <= 0 || screenSize.y <= 0) return;
  const Mapping map{static_cast<float>(viewport.w) / screenSize.x,
                    {static_cast<float>(viewport.x), static_cast<float>(viewport.y)}, screenSize.y};
  clip_.reset();
  if (!backdrop_.empty()) AddBackdrop(map, screenSize);
  for (const DrawItem& item : list.Items()) {
    clip_.reset();
    if (item.clip) {
      const Vec2 topLeft = map({item.clip->Min().x, item.clip->Max().y});
      const Vec2 bottomRight = map({item.clip->Max().x, item.clip->Min().y});
      clip_ = ClipBox{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    }
    if (item.kind == DrawKind::Text) AddText(map, item);
    else AddSprite(map, item);
  }
}

}  // namespace gf
