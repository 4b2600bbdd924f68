// The real renderer without a window: SDL's software renderer drawing into a
// surface the size of the game's screen. The driver's --render uses it, so
// screenshots work on machines without a display, and so do the tests.
#pragma once

#include <memory>
#include <string>

#include <SDL.h>

#include "platform/core/Math.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteAtlas.h"

namespace gf {

class SdlRenderer;

class SdlOffscreen final : public RenderBackend {
 public:
  // Null with `error` when SDL or the font cannot be had. The atlas must
  // leave SdlRenderer::kGlyphRows free rows.
  static std::unique_ptr<SdlOffscreen> Open(Vec2i screen, SpriteAtlas atlas,
                                            const std::string& fontPath, std::string& error);
  ~SdlOffscreen() override;

  void Render(Scene& scene, const Camera& camera) override;
  bool SaveScreenshot(Scene& scene, const Camera& camera, const std::string& path,
                      std::string& error) override;

  SdlRenderer& Renderer() { return *renderer_; }
  SDL_Renderer* Sdl() const { return sdl_; }
  // The last frame's pixels, RGBA rows from the top.
  bool ReadPixels(std::vector<uint8_t>& rgba, std::string& error);
  Vec2i Size() const { return size_; }

 private:
  SdlOffscreen() = default;

  Vec2i size_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* sdl_ = nullptr;
  std::unique_ptr<SdlRenderer> renderer_;
  RenderList list_;
  bool ownsSdl_ = false;
};

}  // namespace gf
