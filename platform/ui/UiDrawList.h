// What an interface element draws into. The frame's render list is one: it
// gathers the interface over the world and so stands on this room, which
// knows it only through these calls.
#pragma once

#include <string_view>

#include "platform/core/Math.h"

namespace gf {

enum class TextAlign { Left, Center, Right };

class UiDrawList {
 public:
  // A screen-aligned quad filling a rectangle.
  virtual void AddQuad(std::string_view sprite, Rect rect, Rgba color, int sortingOrder = 0) = 0;
  virtual void AddText(std::string_view text, Rect rect, float fontSize, Rgba color,
                       TextAlign align) = 0;

 protected:
  ~UiDrawList() = default;
};

}  // namespace gf
