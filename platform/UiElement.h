// Base of every screen-space UI element: where it sits on the screen, and
// whether it catches pointers. Elements register with the engine's Ui while
// they exist and take part only while active and enabled.
#pragma once

#include "platform/Component.h"
#include "platform/Math.h"

namespace gf {

class RenderList;

// Placement in screen pixels (origin bottom left, y up). The anchors are
// fractions of the screen: with anchorMin == anchorMax the element keeps its
// size and stands `offset` from that point; with them apart it stretches
// between them, `size` adding to (or, negative, insetting) the stretch.
struct UiLayout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 offset;  // of the centre
  Vec2 size{100, 100};

  // A fixed-size element `offset` pixels from a point of the screen.
  static UiLayout At(Vec2 anchor, Vec2 offset, Vec2 size) { return {anchor, anchor, offset, size}; }
  // An element stretched between two anchors, grown by `grow` pixels.
  static UiLayout Stretch(Vec2 anchorMin, Vec2 anchorMax, Vec2 grow = {}) {
    return {anchorMin, anchorMax, {}, grow};
  }
  static UiLayout FullScreen() { return Stretch({0, 0}, {1, 1}); }

  Rect RectOn(Vec2 screenSize) const;
};

class UiElement : public Component {
 public:
  const UiLayout& Layout() const { return layout_; }
  void SetLayout(const UiLayout& layout) { layout_ = layout; }

  // The element's rectangle on a screen of this size. The node's world
  // position adds a pixel offset and its world scale scales the rectangle
  // about its centre, so position and scale tweens animate UI as well.
  Rect ScreenRect(Vec2 screenSize) const;
  // On the screen the Ui last saw.
  Rect ScreenRect() const;

  // Whether the element catches pointers: blocks the board under it and
  // receives presses.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  // Adds what the element shows to the render list.
  virtual void Draw(RenderList& list, Rect rect) const = 0;

 protected:
  // Most elements are still pictures; those that animate ask for updates.
  explicit UiElement(const UiLayout& layout, bool raycastTarget = true, bool updates = false)
      : layout_(layout), raycastTarget_(raycastTarget) {
    if (!updates) DisableUpdates();
  }

  // Controls (buttons, sliders) receive the pointers that land on them or
  // their children. A press captures the finger until it lifts.
  virtual bool IsControl() const { return false; }
  // A control that takes over a finger which, pressed on a control inside
  // it, has moved further than a tap would (a scrolling area).
  virtual bool TakesOverDrags() const { return false; }
  // `rect` is the control's screen rectangle now.
  virtual void OnPointerDown(Vec2 /*point*/, Rect /*rect*/) {}
  virtual void OnPointerDrag(Vec2 /*point*/, Rect /*rect*/) {}
  // True when the release counts as a click.
  virtual bool OnPointerUp(Vec2 /*point*/, Rect /*rect*/) { return false; }
  // The finger was cancelled, or the control lost it.
  virtual void OnPointerCancel() {}

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class Ui;
  UiLayout layout_;
  bool raycastTarget_;
};

}  // namespace gf
