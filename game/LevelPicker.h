// The level picker's grid: a numbered tile per level of the list, scrolling
// when the list is long. Tiles up to the furthest level reached can be
// tapped and load their level; the current one is marked; later ones are
// locked. The grid is laid out for the screen it opens on.
#pragma once

#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace gf {

class UiButton;
class UiLabel;
class UiScrollView;

class LevelPicker final : public Component {
 public:
  // Designer-set.
  Ref<UiScrollView> scroll;
  Vec2 tileSize{150, 150};
  float gap = 26;
  Rgba inkColor{0.2f, 0.23f, 0.34f, 1};

  LevelPicker() { DisableUpdates(); }

  // Lays the tiles out, marks them for the progress and the level in play,
  // and scrolls the current one into view.
  void Refresh();
  // The tile of a level (0-based), or null.
  UiButton* TileOf(int index) const;
  bool IsUnlocked(int index) const;
  // Scrolls until the tile of a level stands wholly in view.
  void ShowTile(int index);

 private:
  struct Tile {
    Ref<UiButton> button;
    Ref<UiLabel> number;
  };
  void Build(int count);
  void Place();
  void Mark();

  std::vector<Tile> tiles_;
};

}  // namespace gf
