/*
 * Turns layouts into screen rectangles and keeps elements in the current Ui's registry from Awake
 * to OnDestroy.
 */
#include "platform/ui/UiElement.h"

#include <cmath>

#include "platform/core/Current.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/Ui.h"

namespace gf {

Rect UiLayout::RectOn(const UiCanvas& canvas) const {
  const Rect area = onScreen ? Rect{canvas.screen * 0.5f, canvas.screen} : canvas.frame;
  const float unit = UnitOn(canvas);
  const Vec2 origin = area.Min();
  const Vec2 low{origin.x + anchorMin.x * area.size.x, origin.y + anchorMin.y * area.size.y};
  const Vec2 high{origin.x + anchorMax.x * area.size.x, origin.y + anchorMax.y * area.size.y};
  // With a frame 1000 wide, anchors at 0.25 and 0.75, size.x -20 and unit 2, the width is 500 - 40
  // = 460. Equal anchors leave only the size.
  return {(low + high) * 0.5f + offset * unit, high - low + size * unit};
}

Rect UiElement::ScreenRect(const UiCanvas& canvas) const {
  Rect rect = layout_.RectOn(canvas);
  const SceneNode& node = Node();
  const Vec3 scale = node.WorldScale();
  rect.center += node.WorldPosition().XY() * layout_.UnitOn(canvas);
  // The absolute value keeps the size from turning negative when a node is mirrored by a negative
  // scale.
  rect.size = {rect.size.x * std::abs(scale.x), rect.size.y * std::abs(scale.y)};
  return rect;
}

Rect UiElement::ScreenRect() const { return ScreenRect(Current<Ui>::Get().Canvas()); }

float UiElement::Unit() const { return layout_.UnitOn(Current<Ui>::Get().Canvas()); }

void UiElement::Awake() { Current<Ui>::Get().Register(*this); }

void UiElement::OnDestroy() { Current<Ui>::Get().Unregister(*this); }

}  // namespace gf
