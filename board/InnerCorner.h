// One concave-corner piece of a cell: fills the notch where two side
// neighbours of the group meet around an empty diagonal.
#pragma once

#include "board/CornerType.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteView.h"

namespace gf {

struct InnerCorner {
  CornerType Type = CornerType::UpRight;
  Ref<SpriteView> Renderer;
};

}  // namespace gf
