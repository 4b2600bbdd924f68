// Touch input of one frame: finger id, phase and screen position (pixels,
// origin at the bottom left, y up).
#pragma once

#include <vector>

#include "platform/Math.h"

namespace gf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

class Input {
 public:
  void BeginFrame(std::vector<Touch> touches) { touches_ = std::move(touches); }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
  const std::vector<Touch>& Touches() const { return touches_; }

 private:
  std::vector<Touch> touches_;
};

}  // namespace gf
