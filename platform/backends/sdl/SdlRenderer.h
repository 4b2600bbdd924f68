// Draws the render list with SDL_Renderer: the shared quad batch's
// triangles, every quad and glyph of a frame from one texture (the sprite
// atlas, glyphs in its spare rows), in one SDL_RenderGeometry call.
#pragma once

#include <string>
#include <vector>

#include <SDL.h>

#include "platform/core/Math.h"
#include "platform/render/QuadBatch.h"
#include "platform/render/SpriteAtlas.h"

namespace gf {

class RenderList;

class SdlRenderer {
 public:
  // Rows of the texture kept for glyphs.
  static constexpr int kGlyphRows = QuadBatch::kGlyphRows;

  explicit SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SdlRenderer();
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // The atlas must leave kGlyphRows free rows at its bottom. False with
  // `error` when the texture or the font cannot be had.
  bool Init(SpriteAtlas atlas, const std::string& fontPath, std::string& error);

  // Drawn under everything, filling the game's screen; none by default.
  void SetBackdrop(std::string sprite) { batch_.SetBackdrop(std::move(sprite)); }
  // Colour of the bars around a letterboxed screen.
  void SetBarColor(Rgba color) { barColor_ = color; }

  // Draws a frame into the current target: the game's screen (screenSize
  // pixels, origin bottom left) fitted into `viewport` (target pixels).
  void Draw(const RenderList& list, Vec2 screenSize, SDL_Rect viewport);

  // Of the last frame: SDL_RenderGeometry calls, and quads submitted.
  int DrawCalls() const { return drawCalls_; }
  size_t Quads() const { return batch_.Quads(); }

  // What the current target shows inside `rect`, RGBA rows from the top.
  bool ReadPixels(SDL_Rect rect, std::vector<uint8_t>& rgba, std::string& error);

 private:
  void Upload();
  void Flush();

  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  QuadBatch batch_;
  Rgba barColor_{0.07f, 0.07f, 0.1f, 1};
  std::vector<SDL_Vertex> vertices_;
  int drawCalls_ = 0;
};

}  // namespace gf
