// What a real renderer offers the headless driver: draw the scene as the
// window would, and save what the screen shows as a picture.
#pragma once

#include <string>

namespace gf {

class Scene;
struct Camera;

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  // Draws the scene's current state through the camera.
  virtual void Render(Scene& scene, const Camera& camera) = 0;
  // Draws the current state and writes it as a PNG; false with `error`.
  virtual bool SaveScreenshot(Scene& scene, const Camera& camera, const std::string& path,
                              std::string& error) = 0;
};

}  // namespace gf
