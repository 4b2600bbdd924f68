// Base of every screen-space UI element: where it sits on the screen, and
// whether it catches pointers. Elements register with the engine's Ui while
// they exist and take part only while active and enabled.
#pragma once

#include "platform/scene/Drawable.h"
#include "platform/core/Math.h"

namespace gf {

class UiDrawList;

// Where layouts are measured on a screen: the frame their anchors are
// fractions of (the screen less its safe insets, say) and how many screen
// pixels one of their pixels is, so that one layout serves every screen.
struct UiCanvas {
  Vec2 screen{1080, 1920};
  Rect frame{{540, 960}, {1080, 1920}};
  float unit = 1;

  // The whole screen, one pixel a pixel.
  static UiCanvas Whole(Vec2 screen) { return {screen, {screen * 0.5f, screen}, 1}; }
  constexpr bool operator==(const UiCanvas&) const = default;
};

// Placement in layout pixels (origin bottom left, y up). The anchors are
// fractions of the canvas's frame: with anchorMin == anchorMax the element
// keeps its size and stands `offset` from that point; with them apart it
// stretches between them, `size` adding to (or, negative, insetting) the
// stretch. A layout `onScreen` measures from the whole screen in screen
// pixels instead: for what must cover the insets, or stand on a given point.
struct UiLayout {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 offset;  // of the centre
  Vec2 size{100, 100};
  bool onScreen = false;

  // A fixed-size element `offset` pixels from a point of the frame.
  static UiLayout At(Vec2 anchor, Vec2 offset, Vec2 size) { return {anchor, anchor, offset, size}; }
  // An element stretched between two anchors, grown by `grow` pixels.
  static UiLayout Stretch(Vec2 anchorMin, Vec2 anchorMax, Vec2 grow = {}) {
    return {anchorMin, anchorMax, {}, grow};
  }
  // The whole screen, insets and all.
  static UiLayout FullScreen() { return {{0, 0}, {1, 1}, {}, {}, true}; }

  // Screen pixels per layout pixel on this canvas.
  float UnitOn(const UiCanvas& canvas) const { return onScreen ? 1 : canvas.unit; }
  Rect RectOn(const UiCanvas& canvas) const;
};

class UiElement : public Drawable {
 public:
  const UiLayout& Layout() const { return layout_; }
  void SetLayout(const UiLayout& layout) { layout_ = layout; }

  // The element's rectangle on this canvas. The node's world position adds
  // an offset in layout pixels and its world scale scales the rectangle
  // about its centre, so position and scale tweens animate UI as well.
  Rect ScreenRect(const UiCanvas& canvas) const;
  // On the canvas the Ui has now.
  Rect ScreenRect() const;
  // Screen pixels per layout pixel on the Ui's canvas now: sizes the
  // element draws (text, a handle) are layout pixels too.
  float Unit() const;

  // Whether the element catches pointers: blocks the board under it and
  // receives presses.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  // Adds what the element shows to the list being drawn.
  virtual void Draw(UiDrawList& list, Rect rect) const = 0;
  Kind DrawnAs() const final { return Kind::Ui; }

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
  // A turn of the mouse wheel over the element or an element inside it;
  // true when the element took the turn, which then goes no further.
  virtual bool OnWheel(float /*notches*/) { return false; }

  void Awake() override;
  void OnDestroy() override;

 private:
  friend class Ui;
  UiLayout layout_;
  bool raycastTarget_;
};

}  // namespace gf
