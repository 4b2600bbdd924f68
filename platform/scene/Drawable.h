// The base of what the render list takes from the scene: sprites, particle
// emitters and UI elements, each saying which it is, so that the list
// gathers them without a cast per component.
#pragma once

#include <cstdint>

#include "platform/scene/Component.h"

namespace gf {

class Drawable : public Component {
 public:
  enum class Kind : uint8_t { Sprite, Particles, Ui };
  virtual Kind DrawnAs() const = 0;

 protected:
  Drawable() { NoteDrawable(); }
};

}  // namespace gf
