// Draws the render list with SDL_Renderer: every quad and glyph of a frame
// from one texture (the sprite atlas, glyphs in its spare rows), batched
// into as few SDL_RenderGeometry calls as the texture allows: one.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <SDL.h>

#include "platform/Math.h"
#include "platform/SpriteAtlas.h"
#include "platform/sdl/GlyphCache.h"

namespace gf {

class RenderList;
struct DrawItem;

class SdlRenderer {
 public:
  // Rows of the texture kept for glyphs.
  static constexpr int kGlyphRows = 1024;
  // Target pixels on a side of the largest piece of a sprite drawn whole.
  static constexpr float kLargestPiece = 512;

  explicit SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // The atlas must leave kGlyphRows free rows at its bottom. False with
  // `error` when the texture or the font cannot be had.
  bool Init(SpriteAtlas atlas, const std::string& fontPath, std::string& error);

  // Drawn under everything, filling the game's screen; none by default.
  void SetBackdrop(std::string sprite) { backdrop_ = std::move(sprite); }
  // Colour of the bars around a letterboxed screen.
  void SetBarColor(Rgba color) { barColor_ = color; }

  // Draws a frame into the current target: the game's screen (screenSize
  // pixels, origin bottom left) fitted into `viewport` (target pixels).
  void Draw(const RenderList& list, Vec2 screenSize, SDL_Rect viewport);

  // Of the last frame: SDL_RenderGeometry calls, and quads submitted.
  int DrawCalls() const { return drawCalls_; }
  size_t Quads() const { return quads_; }

  // What the current target shows inside `rect`, RGBA rows from the top.
  bool ReadPixels(SDL_Rect rect, std::vector<uint8_t>& rgba, std::string& error);

 private:
  struct Mapping {
    float scale;
    Vec2 origin;  // target pixels of the screen's top left
    float screenHeight;
    SDL_FPoint operator()(Vec2 p) const {
      return {origin.x + p.x * scale, origin.y + (screenHeight - p.y) * scale};
    }
  };

  const AtlasSprite& SpriteFor(std::string_view name);
  void AddQuad(const Mapping& map, const std::array<Vec2, 4>& corners, const AtlasSprite& sprite,
               Rgba color);
  void AddSliced(const Mapping& map, const std::array<Vec2, 4>& corners, const AtlasSprite& sprite,
                 Rgba color);
  void AddVertex(SDL_FPoint p, SDL_Color c, float u, float v);
  // A sprite's quad on screen: a corner and its two sides.
  struct Patch {
    Vec2 origin, across, up;
    bool turned;
  };
  // The part of a patch between two fractions of its sides, textured
  // between two texel points.
  void AddPatch(const Mapping& map, const Patch& patch, Vec2 from, Vec2 to, Vec2 texFrom, Vec2 texTo,
                SDL_Color c);
  // The triangles of one textured piece from its four corner vertices.
  void AddPiece(int bottomLeft, int bottomRight, int topRight, int topLeft, bool turned);
  void AddText(const Mapping& map, const DrawItem& item);
  void AddSprite(const Mapping& map, const DrawItem& item);
  void Upload();
  void Flush();

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  SpriteAtlas atlas_;
  GlyphCache glyphs_;
  AtlasSprite white_;
  std::string backdrop_;
  Rgba barColor_{0.07f, 0.07f, 0.1f, 1};
  std::unordered_set<std::string> missing_;
  // The last sprite looked up: runs of one sprite (grains) skip the map.
  std::string lastName_;
  const AtlasSprite* lastSprite_ = nullptr;

  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int drawCalls_ = 0;
  size_t quads_ = 0;
  float invW_ = 1, invH_ = 1;
};

}  // namespace gf
