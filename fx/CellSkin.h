// The look of a board tile on what the board hands it, so that the effects
// know nothing of the board: which joining pieces a neighbour mask shows,
// the arrow's turn, and tinting a tile's sprites.
#pragma once

#include <cstdint>

#include "records/MoveDirection.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteView.h"

namespace gf {

class CellSkin final {
 public:
  // Which places of the 3 x 3 block around a tile, its own included, hold a
  // tile of its group: bit (dx + 1) + 3 (dy + 1) for the grid offset (dx, dy).
  using NeighbourMask = std::uint16_t;

  // The bit of an offset; none for an offset outside the block.
  static constexpr NeighbourMask Bit(Vec2i offset) {
    if (offset.x < -1 || offset.x > 1 || offset.y < -1 || offset.y > 1) return 0;
    return static_cast<NeighbourMask>(1u << ((offset.x + 1) + 3 * (offset.y + 1)));
  }
  static constexpr bool Has(NeighbourMask mask, Vec2i offset) { return (mask & Bit(offset)) != 0; }

  // A border shows towards a tile of the group, so that a group reads as one shape.
  static constexpr bool BorderShown(NeighbourMask mask, Vec2i side) { return Has(mask, side); }
  // An inner corner fills the notch where both side neighbours are of the
  // group and the diagonal between them is not.
  static constexpr bool InnerCornerShown(NeighbourMask mask, Vec2i a, Vec2i b) {
    return Has(mask, a) && Has(mask, b) && !Has(mask, a + b);
  }
  // A full 2 x 2 block of the group gets one centre fill, on its tile of the
  // lowest column and row.
  static constexpr bool CenterFillShown(NeighbourMask mask) {
    return Has(mask, {0, 0}) && Has(mask, {1, 0}) && Has(mask, {0, 1}) && Has(mask, {1, 1});
  }

  // The arrow's turn in degrees about the axis out of the board; the art points up.
  static float ArrowAngle(MoveDirection direction);

  // Does nothing to a sprite that is not there (a piece not made yet).
  static void Tint(const Ref<SpriteView>& sprite, Rgba color);

  CellSkin() = delete;
};

}  // namespace gf
