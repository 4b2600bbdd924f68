// The level picker's grid: a numbered tile per level of the list, scrolling
// (finger, wheel, the Up and Down keys) when the list is long, with a line
// that says which levels of how many are in view. Tiles up to the furthest
// level reached can be tapped and load their level; the current one is
// marked; later ones are locked, and a tap on one shakes it and says so.
// The grid is laid out for the screen it opens on.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/animation/Tweens.h"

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
  Ref<UiLabel> place;  // "1–24 of 200"
  Ref<UiLabel> note;   // what a locked tile says when tapped
  Ref<UiLabel> total;  // every level's best stars added up
  float noteTime = 1.6f;

  // Lays the tiles out, marks them for the progress and the level in play,
  // and scrolls the current one into view.
  void Refresh();
  // The tile of a level (0-based), or null.
  UiButton* TileOf(int index) const;
  bool IsUnlocked(int index) const;
  // Scrolls until the tile of a level stands wholly in view.
  void ShowTile(int index);
  // A tap on a tile: loads an open level; a locked one shakes and says so.
  void OnTile(int index);
  // The word a locked tile said, while it shows; empty otherwise.
  std::string Note() const;
  // The levels (1-based) of the first and last tiles wholly in view, 0 and
  // 0 when none is.
  std::pair<int, int> TilesInView() const;

 protected:
  void Update() override;

 private:
  struct Tile {
    Ref<UiButton> button;
    Ref<UiLabel> number;
    Ref<UiLabel> stars;  // the level's best, under its number
  };
  void Build(int count);
  void Place();
  void Mark();
  void ShowPlace();
  void Refuse(int index);

  std::vector<Tile> tiles_;
  TweenHandle noteTimer_;
};

}  // namespace gf
