/*
 * Turns a layout's anchors into a pixel rectangle, then shifts and scales it by the element's
 * node.
 */
#include "platform/UiElement.h"

#include <cmath>

#include "platform/Engine.h"

namespace gf {

Rect UiLayout::RectOn(Vec2 screen) const {
  // Anchors 0.25 and 0.75 on a 1000-pixel width span 250 to 750; a size of -20 leaves 480.
  const Vec2 low{anchorMin.x * screen.x, anchorMin.y * screen.y};
  const Vec2 high{anchorMax.x * screen.x, anchorMax.y * screen.y};
  return {(low + high) * 0.5f + offset, high - low + size};
}

Rect UiElement::ScreenRect(Vec2 screenSize) const {
  Rect rect = layout_.RectOn(screenSize);
  const SceneNode& node = Node();
  const Vec3 scale = node.WorldScale();
  rect.center += node.WorldPosition().XY();
  // A mirrored node has negative scale, yet the size stays positive.
  rect.size = {rect.size.x * std::abs(scale.x), rect.size.y * std::abs(scale.y)};
  return rect;
}

Rect UiElement::ScreenRect() const { return ScreenRect(Engine::Get().ui.ScreenSize()); }

void UiElement::Awake() { Engine::Get().ui.Register(*this); }

void UiElement::OnDestroy() { Engine::Get().ui.Unregister(*this); }

}  // namespace gf
