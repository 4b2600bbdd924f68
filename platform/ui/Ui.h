// The UI toolkit's hub: the registry of screen-space elements, the routing
// of each frame's touches to buttons and sliders, and the pointer-over-UI
// test by finger id. Elements are components on nodes; see UiElement.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/input/Input.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiElement.h"

namespace gf {

class UiButton;
class UiElement;

struct UiButtonInfo {
  std::string name;
  Rect rect;  // on screen, pixels
  Ref<UiButton> button;
};

class Ui {
 public:
  // Called by the engine at the start of every frame, before the scene's
  // update: notes which fingers are over the UI, then presses, drags and
  // releases controls. Button actions run here, after every touch is routed.
  void ProcessInput(const Input& input, const Camera& camera);

  // True when this finger's touch of this frame is over an active element
  // that catches pointers. A finger not touching this frame is not over it.
  bool IsPointerOverUi(int fingerId) const;
  // The frame's wheel notches that no element took (a scrolling area under
  // the pointer takes them): what is left for the game.
  float WheelNotchesLeft() const { return wheelLeft_; }

  // What layouts are measured on. Set for the camera's screen; when the
  // camera's screen changes without a new canvas, the whole new screen is
  // the frame.
  const UiCanvas& Canvas() const { return canvas_; }
  void SetCanvas(const UiCanvas& canvas) { canvas_ = canvas; }
  Vec2 ScreenSize() const { return canvas_.screen; }
  void SetScreenSize(Vec2 size) { canvas_ = UiCanvas::Whole(size); }
  void FollowScreen(Vec2 size) {
    if (!(canvas_.screen == size)) SetScreenSize(size);
  }

  // The top-most active element catching pointers at a screen point, or null.
  UiElement* HitTest(Vec2 point) const;
  // Every button a tap at its centre would press now, in tree order.
  std::vector<UiButtonInfo> PressableButtons() const;
  UiButton* FindPressableButton(std::string_view name) const;

  // Active and enabled elements, back to front (tree order).
  std::vector<UiElement*> ActiveElements() const;
  size_t RegisteredCount() const { return elements_.size(); }

 private:
  friend class UiElement;
  void Register(UiElement& element);
  void Unregister(UiElement& element);

  // The control that receives a pointer landing on `hit`: it or the nearest
  // ancestor control, enabled and active.
  static UiElement* ControlFor(UiElement* hit);
  void Press(const Touch& touch);
  // Offers a wheel turn to the element under it and then to the elements
  // around that one, innermost first; true when one took it.
  bool OfferWheel(const WheelTurn& turn);
  void Follow(const Touch& touch, std::vector<Ref<UiButton>>& clicked);

  struct Capture {
    int fingerId;
    Ref<UiElement> control;
    Vec2 downAt;
  };
  // Hands a finger that has dragged off a tap to the scrolling area around
  // its control, if there is one.
  void HandOverDrag(Capture& capture, const Touch& touch);
  // How far a finger may move and still be tapping, in pixels.
  static constexpr float kDragSlop = 24;
  struct Over {
    int fingerId;
    bool over;
  };

  std::vector<UiElement*> elements_;  // registration order
  std::vector<Capture> captures_;
  std::vector<Over> over_;
  float wheelLeft_ = 0;
  UiCanvas canvas_;
};

}  // namespace gf
