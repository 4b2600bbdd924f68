// The screen's layout: from the screen's size and its safe insets, where the
// top bar, the board's area and the tray lie, how large the interface is
// drawn, and where the world camera looks. A portrait screen stacks them; a
// landscape one puts the board and the tray side by side under the bar. The
// window, the driver and the screenshots all take their layout from here.
#pragma once

#include "platform/core/Camera.h"
#include "platform/core/Math.h"
#include "platform/ui/UiElement.h"

namespace gf {

// Insets in screen pixels that controls and text keep out of: a notch,
// rounded corners, a home bar.
struct SafeArea {
  float top = 0, right = 0, bottom = 0, left = 0;
  constexpr bool operator==(const SafeArea&) const = default;
};

struct Layout {
  // The interface is drawn for this screen and scaled to others; the world
  // shows this many screen pixels per unit on it.
  static constexpr Vec2 kReferenceScreen{1080, 1920};
  static constexpr float kReferencePixelsPerUnit = 100;
  // Heights on the reference screen: the top bar holds the pause and
  // restart buttons and the level label; the tray the buffer and the forms.
  static constexpr float kTopBarHeight = 240;
  static constexpr float kTrayHeight = 660;
  // The widest the portrait game's column grows, width over height.
  static constexpr float kWidestColumn = 0.75f;
  // A landscape screen is laid out for this: the board's area and the tray
  // each as wide as the reference, side by side, under the top bar, as high
  // as the board's area is on the reference.
  static constexpr Vec2 kLandscapeReference{2 * kReferenceScreen.x, 1260};
  // The world the board's area shows on the reference screen: the levels'
  // boards are placed for it. Its centre stays at the area's centre; the
  // tray's top edge in the world sits at the tray's top.
  static constexpr Vec2 kBoardWorldCentre{0, 2.1f};
  static constexpr float kTrayWorldTop = -3.0f;

  Vec2 screen{kReferenceScreen};
  SafeArea safeArea;
  // Wider than tall: the board on the left, the tray on the right.
  bool landscape = false;
  // The area the controls keep to: in portrait the screen less its insets,
  // no wider than kWidestColumn, centred; in landscape all of that.
  Rect frame{kReferenceScreen * 0.5f, kReferenceScreen};
  // Screen pixels per reference pixel: the frame's share of the reference.
  float unit = 1;
  Rect topBar, board, tray;

  static Layout For(Vec2 screen, SafeArea safeArea = {});

  // The interface's canvas: anchors on the frame, sizes times `unit`.
  UiCanvas Canvas() const { return {screen, frame, unit}; }
  float PixelsPerUnit() const { return kReferencePixelsPerUnit * unit; }
  // The world camera: the reference board world fills the board's area.
  void FitCamera(Camera& camera) const;
  // How far the tray stands from where the levels place it, in world units:
  // zero on the reference screen; below it on a taller one.
  Vec3 TrayOffset() const;

 private:
  static Layout Landscape(Layout l, float left, float right, float bottom, float top);
};

}  // namespace gf
