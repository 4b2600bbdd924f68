/*
 * Converts between a value in a range and a point along a track. ScreenPointForValue places the
 * handle for drawing and hit tests, and ValueAtPoint turns a pointer position back into a value. A
 * press sets dragging_ and grabOffset_, which the drag and release handlers read. Pointer input
 * and bound changes all go through SetValue, which clamps, stores and then calls the listeners.
 */
#include "platform/ui/UiSlider.h"

#include <algorithm>

#include "platform/ui/UiDrawList.h"

namespace gf {

float UiSlider::Clamp(float value) const {
  // The bounds may stand in reverse while they are replaced one at a time, and std::clamp needs
  // the lower first. Moving 0..1 to 5..10 with value 0: SetMinValue(5) clamps into 1..5 and gives
  // 1, then SetMaxValue(10) gives 5.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  return std::clamp(value, lo, hi);
}

void UiSlider::SetMinValue(float value) {
  min_ = value;
  SetValue(value_);
}

void UiSlider::SetMaxValue(float value) {
  max_ = value;
  SetValue(value_);
}

void UiSlider::SetValue(float value) {
  const float clamped = Clamp(value);
  // The value is stored before the listeners run, so one that sets the same value again stops here
  // instead of recursing.
  if (clamped == value_) return;
  value_ = clamped;
  // A listener may destroy this slider: work from a copy, touch nothing after.
  const std::vector<Listener> listeners = listeners_;
  for (const Listener& listener : listeners) listener(clamped);
}

float UiSlider::NormalizedValue() const {
  return max_ == min_ ? 0 : (value_ - min_) / (max_ - min_);
}

Rect UiSlider::HandleRect(Rect track) const {
  return {ScreenPointForValue(value_, track), handleSize_ * Unit()};
}

Vec2 UiSlider::ScreenPointForValue(float value, Rect track) const {
  const float t = max_ == min_ ? 0 : (Clamp(value) - min_) / (max_ - min_);
  const Vec2 lo = track.Min(), hi = track.Max();
  if (direction_ == Direction::LeftToRight) return {Lerp(lo.x, hi.x, t), track.center.y};
  return {track.center.x, Lerp(lo.y, hi.y, t)};
}

float UiSlider::ValueAtPoint(Vec2 point, Rect track) const {
  const float length = Along(track.size);
  // A track without length would divide by zero, so the value stays.
  if (length <= 0) return value_;
  // On a track from x 100 to 300 with range 0 to 10, a point at 150 gives t = 0.25 and value 2.5.
  const float t = std::clamp((Along(point) - Along(track.Min())) / length, 0.0f, 1.0f);
  return Lerp(min_, max_, t);
}

void UiSlider::OnPointerDown(Vec2 point, Rect track) {
  dragging_ = interactable_;
  if (!dragging_) return;
  // Grabbing the handle keeps it under the finger; pressing the track jumps.
  const Rect handle = HandleRect(track);
  grabOffset_ = handle.Contains(point) ? Along(handle.center) - Along(point) : 0;
  if (grabOffset_ == 0) SetValue(ValueAtPoint(point, track));
}

float UiSlider::ValueUnderFinger(Vec2 point, Rect track) const {
  const Vec2 shift =
      direction_ == Direction::LeftToRight ? Vec2{grabOffset_, 0} : Vec2{0, grabOffset_};
  return ValueAtPoint(point + shift, track);
}

void UiSlider::OnPointerDrag(Vec2 point, Rect track) {
  if (dragging_ && interactable_) SetValue(ValueUnderFinger(point, track));
}

bool UiSlider::OnPointerUp(Vec2 point, Rect track) {
  if (!dragging_ || !interactable_) return false;
  dragging_ = false;
  SetValue(ValueUnderFinger(point, track));  // last: a listener may destroy us
  return false;
}

void UiSlider::Draw(UiDrawList& list, Rect track) const {
  list.AddQuad(trackSprite, track, trackColor);
  const Vec2 at = ScreenPointForValue(value_, track);
  const Vec2 lo = track.Min();
  Rect fill = track;
  // A Rect is a centre and a size: with the track starting at 100 and the handle at 150, the fill
  // is centred on 125 and 50 wide.
  if (direction_ == Direction::LeftToRight)
    fill = {{(lo.x + at.x) / 2, track.center.y}, {at.x - lo.x, track.size.y}};
  else
    fill = {{track.center.x, (lo.y + at.y) / 2}, {track.size.x, at.y - lo.y}};
  list.AddQuad(fillSprite, fill, fillColor);
  list.AddQuad(handleSprite, HandleRect(track), handleColor);
}

}  // namespace gf
