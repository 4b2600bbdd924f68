// A UI area that scrolls its content up and down with a dragging finger or
// the mouse wheel, with a thumb along its right edge that shows how far down
// the content it stands. The content is a child node whose children are the
// items; an item shows only while it lies wholly inside the area, so nothing
// spills past its edges. A drag that starts on a button inside takes over
// from the button.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Ref.h"
#include "platform/ui/UiDrawList.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/UiElement.h"

namespace gf {

class UiScrollView final : public UiElement {
 public:
  explicit UiScrollView(const UiLayout& layout) : UiElement(layout) {}

  // Designer-set: the node the area moves, and how tall its items stand,
  // in layout pixels.
  Ref<SceneNode> content;
  void SetContentHeight(float pixels);

  // Layout pixels scrolled down from the top, from 0 to MaxScroll.
  float Scroll() const { return scroll_; }
  float MaxScroll() const;
  void SetScroll(float pixels);
  // Scrolls the least that brings a screen rectangle of the content, as it
  // stands now, wholly into view.
  void ScrollToShow(Rect item);
  // Shows the items inside the area and hides the rest.
  void UpdateItems();

  // Designer-set: layout pixels one notch of the wheel scrolls; the thumb's
  // sprite (none: no thumb), colour and width in layout pixels; what runs
  // whenever the scroll changes.
  float wheelStep = 120;
  std::string thumbSprite;
  Rgba thumbColor = Rgba::White();
  float thumbWidth = 12;
  std::function<void()> onScrolled;

  // The thumb's screen rectangle within the area's, or an empty one when
  // everything fits and there is nothing to scroll.
  Rect ThumbRect(Rect area) const;
  void Draw(UiDrawList& list, Rect rect) const override;

 protected:
  bool IsControl() const override { return true; }
  bool TakesOverDrags() const override { return true; }
  void OnPointerDown(Vec2 point, Rect rect) override;
  void OnPointerDrag(Vec2 point, Rect rect) override;
  // Positive notches (away from the player) scroll back up the content.
  bool OnWheel(float notches) override;

 private:
  float contentHeight_ = 0;
  float scroll_ = 0;
  float pressY_ = 0;
  float pressScroll_ = 0;
};

}  // namespace gf
