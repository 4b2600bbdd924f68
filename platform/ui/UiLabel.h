// A UI text label: a string set at a size in layout pixels and a colour,
// aligned within the element's rectangle, which the renderer shrinks it to
// fit. It lets touches through unless told otherwise.
#pragma once

#include <string>
#include <utility>

#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiElement.h"

namespace gf {

class UiLabel final : public UiElement {
 public:
  explicit UiLabel(const UiLayout& layout, std::string text = {}, float fontSize = 48,
                   Rgba color = Rgba::White(), TextAlign align = TextAlign::Center)
      : UiElement(layout, false),
        text_(std::move(text)),
        fontSize_(fontSize),
        color_(color),
        align_(align) {}

  const std::string& Text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }
  float FontSize() const { return fontSize_; }
  void SetFontSize(float size) { fontSize_ = size; }
  Rgba Color() const { return color_; }
  void SetColor(Rgba color) { color_ = color; }
  TextAlign Align() const { return align_; }
  void SetAlign(TextAlign align) { align_ = align; }

  void Draw(UiDrawList& list, Rect rect) const override {
    list.AddText(text_, rect, fontSize_ * Unit(), color_, align_);
  }

 private:
  std::string text_;
  float fontSize_;
  Rgba color_;
  TextAlign align_;
};

}  // namespace gf
