// A sprite renderer on a node: sprite name, colour, sorting order, enabled
// flag and per-renderer float shader properties.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"

namespace gf {

class SpriteView final : public Component {
 public:
  SpriteView() {
    DisableUpdates();
    DrawAs(Drawn::Sprite);
  }
  explicit SpriteView(std::string sprite) : sprite_(std::move(sprite)) {
    DisableUpdates();
    DrawAs(Drawn::Sprite);
  }

  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
  Rgba Color() const { return color_; }
  void SetColor(Rgba color) { color_ = color; }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }
  // The sprite's size in its node's local units (1 x 1 by default).
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size) { size_ = size; }

  // Shader float properties, by name ("_FadeAmount").
  float GetFloat(const std::string& name, float fallback = 0) const;
  void SetFloat(const std::string& name, float value);
  const std::vector<std::pair<std::string, float>>& Floats() const { return floats_; }

  // Drawn only while enabled and on a node active in the hierarchy.
  bool IsVisible() const { return IsActiveAndEnabled(); }

 private:
  friend class RenderList;
  // The render list's last screen corners of this sprite, kept while its
  // node's chain, its size and the camera stay as they were.
  struct ScreenCorners {
    std::array<Vec2, 4> corners;
    Vec2 size;
    uint64_t at = 0;      // the placement clock when they were worked out
    uint64_t camera = 0;  // the render list's camera key then
  };

  std::string sprite_;
  Rgba color_;
  int sortingOrder_ = 0;
  Vec2 size_{1, 1};
  std::vector<std::pair<std::string, float>> floats_;
  mutable ScreenCorners screen_;
};

}  // namespace gf
