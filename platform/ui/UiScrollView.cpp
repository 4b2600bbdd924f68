/*
 * Scrolls a content node vertically and keeps active only the items that lie inside the view.
 * Drags, wheel turns, ScrollToShow and height changes all go through SetScroll, which clamps,
 * moves the content, updates the items and then notifies. Scroll amounts are in layout pixels and
 * rectangles in screen pixels, with Unit() converting between them.
 */
#include "platform/ui/UiScrollView.h"

#include <algorithm>

namespace gf {
namespace {

bool Inside(const Rect& inner, const Rect& outer) {
  const Vec2 lo = inner.center - inner.size * 0.5f, hi = inner.center + inner.size * 0.5f;
  const Vec2 olo = outer.center - outer.size * 0.5f, ohi = outer.center + outer.size * 0.5f;
  // Half a pixel of tolerance keeps rounding from hiding an item flush with the edge.
  constexpr float kSlack = 0.5f;
  return lo.x >= olo.x - kSlack && lo.y >= olo.y - kSlack && hi.x <= ohi.x + kSlack && hi.y <= ohi.y + kSlack;
}

// The first UI element on an item's node or below it: the item's extent.
const UiElement* ItemElement(const SceneNode& node) {
  if (const auto* e = node.GetComponent<UiElement>()) return e;
  for (size_t i = 0; i < node.ChildCount(); ++i)
    if (const UiElement* e = ItemElement(node.Child(i))) return e;
  return nullptr;
}

}  // namespace

void UiScrollView::SetContentHeight(float pixels) {
  contentHeight_ = std::max(0.0f, pixels);
  // Clamps the current scroll again, as shorter content may have lowered the maximum.
  SetScroll(scroll_);
}

float UiScrollView::MaxScroll() const {
  // Content of 3000 in a view 1600 screen pixels high at unit 2 gives 3000 - 800 = 2200.
  return std::max(0.0f, contentHeight_ - ScreenRect().size.y / Unit());
}

void UiScrollView::SetScroll(float pixels) {
  scroll_ = std::clamp(pixels, 0.0f, MaxScroll());
  if (SceneNode* node = content.Get()) node->SetLocalPosition({0, scroll_, 0});
  // Must follow the move, since items are judged by where they now stand.
  UpdateItems();
  if (onScrolled) onScrolled();
}

bool UiScrollView::OnWheel(float notches) {
  SetScroll(scroll_ - notches * wheelStep);
  return true;
}

Rect UiScrollView::ThumbRect(Rect area) const {
  const float max = MaxScroll();
  if (max <= 0 || contentHeight_ <= 0) return {area.center, {0, 0}};
  const float unit = Unit();
  const float shown = area.size.y / (contentHeight_ * unit);
  // At unit 1, an area of 1000 over content of 4000 gives a thumb of 250 and a travel of 750;
  // scrolled 1500 of 3000, its top stands 375 below the area's top. The height is at least three
  // thumb widths.
  const float height = std::max(area.size.y * shown, thumbWidth * 3 * unit);
  const float travel = area.size.y - height;
  const float top = area.center.y + area.size.y * 0.5f - travel * (scroll_ / max);
  const float width = thumbWidth * unit;
  return {{area.center.x + area.size.x * 0.5f - width * 0.5f, top - height * 0.5f}, {width, height}};
}

void UiScrollView::Draw(UiDrawList& list, Rect rect) const {
  const Rect thumb = ThumbRect(rect);
  if (thumbSprite.empty() || thumb.size.y <= 0) return;
  list.AddQuad(thumbSprite, thumb, thumbColor);
}

void UiScrollView::ScrollToShow(Rect item) {
  const Rect view = ScreenRect();
  const float top = view.center.y + view.size.y * 0.5f;
  const float bottom = view.center.y - view.size.y * 0.5f;
  const float itemTop = item.center.y + item.size.y * 0.5f;
  const float itemBottom = item.center.y - item.size.y * 0.5f;
  // Scrolls just far enough to bring the crossed edge into line, and the top edge goes first when
  // both stick out.
  if (itemTop > top) SetScroll(scroll_ - (itemTop - top) / Unit());
  else if (itemBottom < bottom) SetScroll(scroll_ + (bottom - itemBottom) / Unit());
}

void UiScrollView::UpdateItems() {
  SceneNode* node = content.Get();
  if (!node) return;
  const Rect view = ScreenRect();
  for (size_t i = 0; i < node->ChildCount(); ++i) {
    SceneNode& item = node->Child(i);
    const UiElement* element = ItemElement(item);
    item.SetActive(element && Inside(element->ScreenRect(), view));
  }
}

void UiScrollView::OnPointerDown(Vec2 point, Rect) {
  pressY_ = point.y;
  pressScroll_ = scroll_;
}

// Measured from the press and not from the last move, so dragging past an end and back returns to
// the same place.
void UiScrollView::OnPointerDrag(Vec2 point, Rect) { SetScroll(pressScroll_ + (point.y - pressY_) / Unit()); }

}  // namespace gf
