/*
 * Draws a render list through one texture that holds both sprites and glyphs. Init must succeed
 * before Draw shows more than the bar colour. Draw clears the target, has the batch build its
 * quads, and Flush uploads new glyphs before submitting the triangles in a single call.
 */
#include "platform/backends/sdl/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/render/RenderList.h"

namespace gf {

SdlRenderer::~SdlRenderer() {
  // The SDL renderer is borrowed: it must outlive this object and is not destroyed here.
  if (texture_) SDL_DestroyTexture(texture_);
}

bool SdlRenderer::Init(SpriteAtlas atlas, const std::string& fontPath, std::string& error) {
  if (!batch_.Init(atlas, fontPath, error)) return false;
  SDL_RendererInfo info;
  // The size check is skipped when the renderer reports no limit (0).
  if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_height > 0 &&
      (atlas.width > info.max_texture_width || atlas.height > info.max_texture_height)) {
    error = "the sprite texture (" + std::to_string(atlas.width) + " x " +
            std::to_string(atlas.height) + ") is larger than the renderer allows";
    return false;
  }
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                               atlas.width, atlas.height);
  if (!texture_) {
    error = std::string("cannot create the sprite texture: ") + SDL_GetError();
    return false;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
  // Four bytes per pixel, so a row of the atlas is width * 4 bytes.
  SDL_UpdateTexture(texture_, nullptr, atlas.rgba.data(), atlas.width * 4);
  // SDL's software rasteriser loses precision on triangles that stretch a
  // few texels over a whole screen, and faults on some large stretched
  // rectangles (a window's dim over a landscape screen).
  batch_.SetBackdropStrips(16);
  batch_.SetLargestPiece(512);
  return true;
}

void SdlRenderer::Upload() {
  for (const GlyphCache::Upload& u : batch_.TakeUploads()) {
    const SDL_Rect rect{u.x, u.y, u.w, u.h};
    SDL_UpdateTexture(texture_, &rect, u.rgba.data(), u.w * 4);
  }
}

void SdlRenderer::Flush() {
  const std::vector<int>& indices = batch_.Indices();
  // With nothing to draw, the uploads are not taken from the batch here either.
  if (indices.empty()) return;
  // Must come before the draw call, whose quads may already point at texels that are not in the
  // texture yet.
  Upload();  // glyphs met while building the batch
  // Clearing keeps the capacity, so frames of similar size do not allocate again.
  vertices_.clear();
  vertices_.reserve(batch_.Vertices().size());
  for (const QuadVertex& v : batch_.Vertices())
    vertices_.push_back({{v.x, v.y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
  SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices.data(), static_cast<int>(indices.size()));
  ++drawCalls_;
}

void SdlRenderer::Draw(const RenderList& list, Vec2 screenSize, SDL_Rect viewport) {
  drawCalls_ = 0;
  // Clamps, then rounds to the nearest byte: 0.07 gives 17.85 and so 18, and anything above 1
  // gives 255.
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  SDL_SetRenderDrawColor(renderer_, byte(barColor_.r), byte(barColor_.g), byte(barColor_.b), 255);
  // Clears the whole target, not just the viewport, which is what colours the bars.
  SDL_RenderClear(renderer_);
  if (!texture_) return;
  batch_.Build(list, screenSize, {viewport.x, viewport.y, viewport.w, viewport.h});
  // Whatever lies off the game's screen stays out of the bars.
  SDL_RenderSetClipRect(renderer_, &viewport);
  Flush();
  // The clip is renderer state and would otherwise cut off whatever is drawn next with the same
  // renderer.
  SDL_RenderSetClipRect(renderer_, nullptr);
}

bool SdlRenderer::ReadPixels(SDL_Rect rect, std::vector<uint8_t>& rgba, std::string& error) {
  // Sized before the call because SDL writes straight into it: a 540 x 960 rect needs 2073600
  // bytes.
  rgba.assign(static_cast<size_t>(rect.w * rect.h * 4), 0);
  if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGBA32, rgba.data(), rect.w * 4) != 0) {
    error = std::string("cannot read the frame back: ") + SDL_GetError();
    return false;
  }
  return true;
}

}  // namespace gf
