// A frame's triangles for any renderer that draws textured, tinted
// triangles from one texture: every sprite of the render list (nine-sliced
// and blended as the atlas says) and every glyph of its text, in order, so
// that a frame is one draw call. The renderer uploads the atlas and the
// glyph uploads and draws what this builds.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/render/GlyphCache.h"
#include "platform/core/Math.h"
#include "platform/render/SpriteAtlas.h"

namespace gf {

class RenderList;
struct DrawItem;

// Target pixels from the top left; texture coordinates in 0..1; colour as
// bytes. The same layout as SDL's vertex.
struct QuadVertex {
  float x, y;
  uint8_t r, g, b, a;
  float u, v;
};

// Where the game's screen lies in the target, in target pixels from its top left.
struct TargetRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class QuadBatch {
 public:
  // Rows of the texture kept for glyphs.
  static constexpr int kGlyphRows = 1024;

  // Keeps the atlas's layout (its pixels are the renderer's to upload first)
  // and reads the font; false with `error` when the font cannot be had.
  bool Init(const SpriteAtlas& atlas, const std::string& fontPath, std::string& error);

  // Drawn under everything, filling the game's screen; none by default.
  void SetBackdrop(std::string sprite) { backdrop_ = std::move(sprite); }
  // The backdrop in this many strips: software rasterisers lose precision
  // on triangles that stretch a few texels over a whole screen.
  void SetBackdropStrips(int strips) { backdropStrips_ = strips < 1 ? 1 : strips; }
  // Target pixels on a side of the largest piece of a sprite drawn whole;
  // larger ones go in tiles (0: no limit). SDL's software renderer faults on
  // some very large stretched rectangles, such as a window's dim over a
  // landscape screen.
  void SetLargestPiece(float pixels) { largestPiece_ = pixels; }

  // The triangles of a frame: the game's screen (screenSize pixels, origin
  // bottom left) fitted into `viewport`.
  void Build(const RenderList& list, Vec2 screenSize, TargetRect viewport);

  const std::vector<QuadVertex>& Vertices() const { return vertices_; }
  const std::vector<int>& Indices() const { return indices_; }
  size_t Quads() const { return quads_; }
  // Glyph pixels met since the last call, to copy into the texture before drawing.
  std::vector<GlyphCache::Upload> TakeUploads() { return glyphs_.TakeUploads(); }

 private:
  struct Mapping {
    float scale;
    Vec2 origin;  // target pixels of the screen's top left
    float screenHeight;
    Vec2 operator()(Vec2 p) const {
      return {origin.x + p.x * scale, origin.y + (screenHeight - p.y) * scale};
    }
  };

  const AtlasSprite& SpriteFor(std::string_view name) { return *Look(name).sprite; }
  // A sprite by name with its blend, if any.
  struct Known {
    std::string name;
    const AtlasSprite* sprite = nullptr;
    const SpriteBlend* blend = nullptr;
  };
  const Known& Look(std::string_view name);
  void AddQuad(const Mapping& map, const std::array<Vec2, 4>& corners, const AtlasSprite& sprite,
               Rgba color);
  void AddSliced(const Mapping& map, const std::array<Vec2, 4>& corners, const AtlasSprite& sprite,
                 Rgba color);
  void AddVertex(Vec2 p, std::array<uint8_t, 4> c, float u, float v);
  // A sprite's quad on screen: a corner and its two sides.
  struct Patch {
    Vec2 origin, across, up;
    bool turned;
  };
  // The part of a patch between two fractions of its sides, textured
  // between two texel points.
  void AddPatch(const Mapping& map, const Patch& patch, Vec2 from, Vec2 to, Vec2 texFrom, Vec2 texTo,
                std::array<uint8_t, 4> c);
  // The triangles of one textured piece from its four corner vertices.
  void AddPiece(int bottomLeft, int bottomRight, int topRight, int topLeft, bool turned);
  // One triangle, cut to the clip rectangle when there is one.
  void AddTriangle(int a, int b, int c);
  void AddClippedTriangle(int a, int b, int c);
  void AddText(const Mapping& map, const DrawItem& item);
  void AddSprite(const Mapping& map, const DrawItem& item);
  void AddBackdrop(const Mapping& map, Vec2 screenSize);

  SpriteAtlas atlas_;  // the layout only
  GlyphCache glyphs_;
  AtlasSprite white_;
  std::string backdrop_;
  int backdropStrips_ = 1;
  float largestPiece_ = 0;
  std::unordered_set<std::string> missing_;
  // The sprites last looked up: a frame's items run through a few sprites
  // over and over (a tile, its arrow, grains), and a lookup in the atlas
  // builds a string and hashes it.
  std::array<Known, 8> known_;
  size_t nextKnown_ = 0;

  // The item's clip rectangle in target pixels, while one is drawn. Pieces
  // are cut to it here rather than by a scissor, so that a frame stays one
  // draw call on every renderer.
  struct ClipBox {
    float left, top, right, bottom;
  };
  std::optional<ClipBox> clip_;
  // All four corners beyond one edge of the clip, by more than rounding
  // could carry a cut corner back across it.
  bool OutsideClip(int a, int b, int c, int d) const {
    constexpr float kMargin = 0.5f;
    const QuadVertex* v = vertices_.data();
    const auto beyond = [&](auto distance) {
      return distance(v[a]) > kMargin && distance(v[b]) > kMargin && distance(v[c]) > kMargin &&
             distance(v[d]) > kMargin;
    };
    const ClipBox& k = *clip_;
    return beyond([&](const QuadVertex& p) { return k.left - p.x; }) ||
           beyond([&](const QuadVertex& p) { return p.x - k.right; }) ||
           beyond([&](const QuadVertex& p) { return k.top - p.y; }) ||
           beyond([&](const QuadVertex& p) { return p.y - k.bottom; });
  }
  bool InsideClip(int vertex) const {
    const QuadVertex& v = vertices_[static_cast<size_t>(vertex)];
    return v.x >= clip_->left && v.x <= clip_->right && v.y >= clip_->top && v.y <= clip_->bottom;
  }

  std::vector<QuadVertex> vertices_;
  std::vector<int> indices_;
  size_t quads_ = 0;
  float invW_ = 1, invH_ = 1;
};

}  // namespace gf
