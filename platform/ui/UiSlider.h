// A UI slider: a value between a minimum and a maximum, shown as a handle on
// a track. Dragging the handle (or pressing the track) sets the value and
// tells the listeners; code can set it quietly. Shown and hidden with its node.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/UiElement.h"

namespace gf {

class UiSlider final : public UiElement {
 public:
  using Listener = std::function<void(float)>;
  enum class Direction { LeftToRight, BottomToTop };

  // The layout is the track's; the handle is `handleSize` layout pixels, centred on
  // the track across it and travelling its whole length.
  UiSlider(const UiLayout& layout, float minValue = 0, float maxValue = 1,
           Direction direction = Direction::LeftToRight, Vec2 handleSize = {60, 60})
      : UiElement(layout),
        min_(minValue),
        max_(maxValue),
        value_(minValue),
        direction_(direction),
        handleSize_(handleSize) {}

  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  // Changing a bound keeps the value inside, telling listeners if it moved.
  void SetMinValue(float value);
  void SetMaxValue(float value);
  float Value() const { return value_; }
  // Clamps into the range; tells the listeners when the value changed.
  void SetValue(float value);
  // Clamps into the range and tells no one.
  void SetValueWithoutNotify(float value) { value_ = Clamp(value); }
  // 0 at the minimum, 1 at the maximum (0 when the range is empty).
  float NormalizedValue() const;

  void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
  void RemoveAllListeners() { listeners_.clear(); }

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }

  // Where the handle stands on screen, and where it would stand at a value:
  // the driver drags from one to the other.
  Rect HandleRect(Rect track) const;
  Vec2 ScreenPointForValue(float value, Rect track) const;
  Vec2 ScreenPointForValue(float value) const { return ScreenPointForValue(value, ScreenRect()); }
  // The value a pointer at this screen point would set.
  float ValueAtPoint(Vec2 point, Rect track) const;

  std::string trackSprite = "slider_track";
  std::string fillSprite = "slider_fill";
  std::string handleSprite = "slider_handle";
  Rgba trackColor{1, 1, 1, 0.5f};
  Rgba fillColor = Rgba::White();
  Rgba handleColor = Rgba::White();

  void Draw(UiDrawList& list, Rect track) const override;

 protected:
  bool IsControl() const override { return true; }
  void OnPointerDown(Vec2 point, Rect track) override;
  void OnPointerDrag(Vec2 point, Rect track) override;
  bool OnPointerUp(Vec2 point, Rect track) override;
  void OnPointerCancel() override { dragging_ = false; }
  void OnDisable() override { dragging_ = false; }

 private:
  float Clamp(float value) const;
  // Where the handle goes for a finger here, keeping the grab offset.
  float ValueUnderFinger(Vec2 point, Rect track) const;
  float Along(Vec2 v) const { return direction_ == Direction::LeftToRight ? v.x : v.y; }

  float min_, max_, value_;
  Direction direction_;
  Vec2 handleSize_;
  std::vector<Listener> listeners_;
  bool interactable_ = true;
  bool dragging_ = false;
  float grabOffset_ = 0;  // handle centre minus finger, along the track
};

}  // namespace gf
