/*
 * Renders scenes into a memory surface and reads them back or saves them as PNG. Open builds the
 * chain of surface, SDL renderer and SdlRenderer, and the destructor takes it down in reverse.
 * Render builds the list and draws it, and ReadPixels then returns that frame.
 */
#include "platform/backends/sdl/SdlOffscreen.h"

#include "platform/backends/sdl/Png.h"
#include "platform/backends/sdl/SdlRenderer.h"

namespace gf {

std::unique_ptr<SdlOffscreen> SdlOffscreen::Open(Vec2i screen, SpriteAtlas atlas,
                                                 const std::string& fontPath, std::string& error) {
  std::unique_ptr<SdlOffscreen> self(new SdlOffscreen());
  if (SDL_Init(0) != 0) {
    error = std::string("cannot start SDL: ") + SDL_GetError();
    return nullptr;
  }
  // From here on, an early return destroys self, which frees whatever has been made so far and
  // quits SDL.
  self->ownsSdl_ = true;
  self->size_ = screen;
  self->surface_ = SDL_CreateRGBSurfaceWithFormat(0, screen.x, screen.y, 32, SDL_PIXELFORMAT_RGBA32);
  // A failed surface leaves the renderer null too, so the one check below covers both failures.
  if (self->surface_) self->sdl_ = SDL_CreateSoftwareRenderer(self->surface_);
  if (!self->sdl_) {
    error = std::string("cannot create the offscreen renderer: ") + SDL_GetError();
    return nullptr;
  }
  self->renderer_ = std::make_unique<SdlRenderer>(self->sdl_);
  if (!self->renderer_->Init(std::move(atlas), fontPath, error)) return nullptr;
  return self;
}

SdlOffscreen::~SdlOffscreen() {
  // Its texture belongs to the SDL renderer, which in turn draws into the surface, so each goes
  // before what it depends on.
  renderer_.reset();
  if (sdl_) SDL_DestroyRenderer(sdl_);
  if (surface_) SDL_FreeSurface(surface_);
  if (ownsSdl_) SDL_Quit();
}

void SdlOffscreen::Render(Scene& scene, const Camera& camera) {
  list_.Build(scene, camera);
  renderer_->Draw(list_, camera.screenSize, SDL_Rect{0, 0, size_.x, size_.y});
  SDL_RenderPresent(sdl_);
}

bool SdlOffscreen::ReadPixels(std::vector<uint8_t>& rgba, std::string& error) {
  return renderer_->ReadPixels(SDL_Rect{0, 0, size_.x, size_.y}, rgba, error);
}

bool SdlOffscreen::SaveScreenshot(Scene& scene, const Camera& camera, const std::string& path,
                                  std::string& error) {
  Render(scene, camera);
  std::vector<uint8_t> rgba;
  // Saving is skipped when reading fails, so the error comes from the step that failed.
  return ReadPixels(rgba, error) && SavePng(path, size_.x, size_.y, rgba, error);
}

}  // namespace gf
