// A UI picture: a sprite tinted by a colour, filling the element's rectangle.
// Backgrounds that should let touches through turn RaycastTarget off.
#pragma once

#include <string>
#include <utility>

#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiElement.h"

namespace gf {

class UiImage final : public UiElement {
 public:
  explicit UiImage(const UiLayout& layout, std::string sprite = {}, Rgba color = Rgba::White())
      : UiElement(layout), sprite_(std::move(sprite)), color_(color) {}

  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
  Rgba Color() const { return color_; }
  void SetColor(Rgba color) { color_ = color; }

  void Draw(UiDrawList& list, Rect rect) const override { list.AddQuad(sprite_, rect, color_); }

 private:
  std::string sprite_;
  Rgba color_;
};

}  // namespace gf
