/*
 * Maps a move direction to a rotation and colours sprites that may be missing.
 */
#include "fx/CellSkin.h"

namespace gf {

float CellSkin::ArrowAngle(MoveDirection direction) {
  switch (direction) {
    case MoveDirection::Up: return 0;
    case MoveDirection::Down: return 180;
    case MoveDirection::Left: return 90;
    case MoveDirection::Right: return -90;
  }
  // A value outside the cases above is drawn as Up.
  return 0;
}

void CellSkin::Tint(const Ref<SpriteView>& sprite, Rgba color) {
  if (SpriteView* s = sprite.Get()) s->SetColor(color);
}

}  // namespace gf
