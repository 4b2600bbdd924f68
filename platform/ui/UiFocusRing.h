// A ring drawn over the screen around whatever the keyboard has in focus:
// the bars it is made of are asked for at drawing time, so it stands where
// its target is drawn in the same frame. It never catches pointers.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiElement.h"

namespace gf {

class UiFocusRing final : public UiElement {
 public:
  // The ring's bars, as screen rectangles; none while nothing has focus.
  using Bars = std::function<std::vector<Rect>()>;

  UiFocusRing(std::string sprite, Rgba color, Rgba edge, float edgeWidth)
      : UiElement(UiLayout::FullScreen(), /*raycastTarget=*/false),
        sprite_(std::move(sprite)),
        color_(color),
        edge_(edge),
        edgeWidth_(edgeWidth) {}

  void SetBars(Bars bars) { bars_ = std::move(bars); }

  // A dark edge under each bar keeps the ring plain on light and dark alike.
  void Draw(UiDrawList& list, Rect) const override {
    if (!bars_) return;
    const std::vector<Rect> bars = bars_();
    for (const Rect& bar : bars)
      list.AddQuad(sprite_, Rect{bar.center, bar.size + Vec2{2 * edgeWidth_, 2 * edgeWidth_}}, edge_);
    for (const Rect& bar : bars) list.AddQuad(sprite_, bar, color_);
  }

 private:
  std::string sprite_;
  Rgba color_, edge_;
  float edgeWidth_;
  Bars bars_;
};

// The four bars that frame a rectangle from outside, `width` thick.
inline std::vector<Rect> FrameBars(Rect rect, float width) {
  const Vec2 half = rect.size * 0.5f;
  const float w = width;
  return {
      {{rect.center.x, rect.center.y + half.y + w * 0.5f}, {rect.size.x + 2 * w, w}},
      {{rect.center.x, rect.center.y - half.y - w * 0.5f}, {rect.size.x + 2 * w, w}},
      {{rect.center.x - half.x - w * 0.5f, rect.center.y}, {w, rect.size.y}},
      {{rect.center.x + half.x + w * 0.5f, rect.center.y}, {w, rect.size.y}},
  };
}

}  // namespace gf
