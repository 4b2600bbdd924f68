/*
 * Keeps a grid of level tiles in step with the level list and the player's progress. Refresh is
 * the way in: it rebuilds the tiles if their number is out of date, places them, colours them and
 * scrolls to the level in play, after which the scroll callback keeps the place line current. A
 * tap runs from a tile's callback to OnTile, which passes an open level to UIManager and refuses a
 * locked one. The position in tiles_ is the 0-based level index throughout, while the numbers
 * shown to the player count from 1.
 */
#include "game/LevelPicker.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/GameManager.h"
#include "game/LevelStars.h"
#include "game/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiScrollView.h"
#include "settings/SettingsManager.h"
#include "settings/TextTable.h"

namespace gf {

void LevelPicker::Refresh() {
  const GameManager* game = GameManager::Instance;
  UiScrollView* view = scroll.Get();
  if (!game || !game->levelList || !view || !view->content) return;
  const int count = static_cast<int>(game->levelList->levels.size());
  // Tiles depend only on the number of levels, so they are reused while it stays the same; places
  // and colours are redone at each call.
  if (static_cast<int>(tiles_.size()) != count) Build(count);
  Ref<LevelPicker> self(this);
  view->onScrolled = [self] {
    if (self) self->ShowPlace();
  };
  view->wheelStep = tileSize.y + gap;
  if (UiLabel* word = note.Get()) word->Node().SetActive(false);
  Place();
  Mark();
  // Has to follow Place, which sets the scroll back to 0 and gives the tiles the rectangles that
  // ShowTile reads.
  ShowTile(game->LevelIndex());
  ShowPlace();
}

void LevelPicker::Update() {
  UiScrollView* view = scroll.Get();
  if (!view) return;
  // A row of tiles a key.
  for (const KeyPress& key : Engine::Get().input.Keys()) {
    if (key.key == Key::Up) view->SetScroll(view->Scroll() - (tileSize.y + gap));
    if (key.key == Key::Down) view->SetScroll(view->Scroll() + (tileSize.y + gap));
  }
}

// Goes by each tile node's own active flag. With indices 5 to 9 active it gives {6, 10}; counting
// from 1 leaves 0 free to mean that none is.
std::pair<int, int> LevelPicker::TilesInView() const {
  int first = 0, last = 0;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const UiButton* button = tiles_[i].button.Get();
    if (!button || !button->Node().ActiveSelf()) continue;
    if (first == 0) first = static_cast<int>(i) + 1;
    last = static_cast<int>(i) + 1;
  }
  return {first, last};
}

void LevelPicker::ShowPlace() {
  UiLabel* label = place.Get();
  if (!label) return;
  const auto [first, last] = TilesInView();
  label->SetText(first == 0 ? std::string()
                            : Text("picker.place", {{"first", std::to_string(first)},
                                                          {"last", std::to_string(last)},
                                                          {"count", std::to_string(tiles_.size())}}));
}

void LevelPicker::OnTile(int index) {
  if (!IsUnlocked(index)) {
    Refuse(index);
    return;
  }
  if (UIManager* windows = UIManager::Instance) windows->OnPickLevel(index);
}

// The picker opens over a paused game: its answer runs on real time.
void LevelPicker::Refuse(int index) {
  Tweens& tweens = Engine::Get().tweens;
  if (UiButton* tile = TileOf(index)) {
    SceneNode& node = tile->Node();
    // Ends a shake still running and puts the node back at its rest position, so that quick taps
    // can't add up to a lasting shift.
    tweens.Kill(&node);
    node.SetLocalPosition({0, 0, 0});
    if (!SettingsManager::ReducedMotion()) tweens.ShakePosition(node, 0.4f, {14, 0, 0}, 24, 0).SetUpdate(true);
  }
  UiLabel* word = note.Get();
  if (!word) return;
  word->SetText(Text("picker.locked", {{"level", std::to_string(index + 1)}}));
  word->Node().SetActive(true);
  // Without this, a second tap one second after the first would lose its note after 0.6 s, when
  // the first timer ran out, instead of the full 1.6 s.
  noteTimer_.Kill();
  Ref<UiLabel> shown(word);
  noteTimer_ = tweens.DelayedCall(noteTime, [shown] {
    if (UiLabel* w = shown.Get()) w->Node().SetActive(false);
  }, true);
}

// Also empty when a parent of the note is hidden, since the whole hierarchy has to be active.
std::string LevelPicker::Note() const {
  const UiLabel* word = note.Get();
  return word && word->Node().ActiveInHierarchy() ? word->Text() : std::string();
}

// Needs a scroll view with content, which Refresh has checked. Old tiles are destroyed before new
// ones are made, and each callback keeps its own index.
void LevelPicker::Build(int count) {
  SceneNode& content = *scroll->content;
  Scene& scene = content.GetScene();
  while (content.ChildCount() > 0) scene.DestroyNow(content.Child(content.ChildCount() - 1));
  tiles_.clear();
  for (int i = 0; i < count; ++i) {
    SceneNode& node = content.CreateChild("Tile " + std::to_string(i + 1));
    Ref<LevelPicker> self(this);
    UiButton& button = node.AddComponent<UiButton>(UiLayout{}, "level-" + std::to_string(i), [self, i] {
      if (self) self->OnTile(i);
    });
    UiLabel& number =
        node.CreateChild("Number").AddComponent<UiLabel>(UiLayout{}, std::to_string(i + 1), tileSize.y * 0.4f);
    UiLabel& stars = node.CreateChild("Stars").AddComponent<UiLabel>(UiLayout{}, "", tileSize.y * 0.24f);
    tiles_.push_back({&button, &number, &stars});
  }
}

// Rows from the top of the area, as many columns as its width holds; worked
// out in screen pixels on the screen of the moment, placed in layout pixels.
void LevelPicker::Place() {
  UiScrollView& view = *scroll;
  view.SetScroll(0);
  const Rect area = view.ScreenRect();
  const float unit = view.Unit();
  const Vec2 tile = tileSize * unit;
  const float space = gap * unit;
  const float pitchX = tile.x + space, pitchY = tile.y + space;
  // The last column needs no gap after it, hence the added space. At unit 1 the pitch is 150 + 26
  // = 176, so an area 900 wide gives 926 / 176, or 5 columns; a very narrow area still gets one.
  const int columns = std::max(1, static_cast<int>(std::floor((area.size.x + space) / pitchX)));
  // Rounds up: 12 tiles in 5 columns make 16 / 5 = 3 rows.
  const int rows = (static_cast<int>(tiles_.size()) + columns - 1) / columns;
  view.SetContentHeight(static_cast<float>(rows) * (tileSize.y + gap));
  // A tile's layout stands from the frame's bottom left corner, and the
  // content node's own place adds to it.
  const Vec2 origin = Engine::Get().ui.Canvas().frame.Min() + view.content->WorldPosition().XY() * unit;
  // Centre of the first column, with the row centred in the area: 5 columns span 854, so the
  // centres run from 352 left of the middle to 352 right of it.
  const float left = area.center.x - (static_cast<float>(columns) * pitchX - space) * 0.5f + tile.x * 0.5f;
  const float top = area.center.y + area.size.y * 0.5f - space * 0.5f - tile.y * 0.5f;
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const int column = static_cast<int>(i) % columns, row = static_cast<int>(i) / columns;
    const Vec2 centre{left + static_cast<float>(column) * pitchX, top - static_cast<float>(row) * pitchY};
    const Vec2 offset = (centre - origin) / unit;
    if (UiButton* button = tiles_[i].button.Get()) button->SetLayout(UiLayout::At({0, 0}, offset, tileSize));
    if (UiLabel* number = tiles_[i].number.Get())
      number->SetLayout(UiLayout::At({0, 0}, offset + Vec2{0, 14}, tileSize));
    if (UiLabel* stars = tiles_[i].stars.Get())
      stars->SetLayout(UiLayout::At({0, 0}, offset + Vec2{0, -tileSize.y * 0.3f}, {tileSize.x, tileSize.y * 0.3f}));
  }
  view.UpdateItems();
}

// The furthest level reached is itself open: with LevelMax() at 4, indices 0 to 4 pass. Before the
// tiles are built nothing does.
bool LevelPicker::IsUnlocked(int index) const {
  const GameManager* game = GameManager::Instance;
  return game && index >= 0 && index < static_cast<int>(tiles_.size()) && index <= game->LevelMax();
}

// Uses GameManager::Instance unchecked, relying on the test in Refresh.
void LevelPicker::Mark() {
  const int current = GameManager::Instance->LevelIndex();
  const KeyValueStore& store = Engine::Get().Store();
  if (UiLabel* sum = total.Get())
    sum->SetText("★ " + std::to_string(LevelStars::Total(store, static_cast<int>(tiles_.size()))) + " / " +
                 std::to_string(LevelStars::kMost * static_cast<int>(tiles_.size())));
  for (size_t i = 0; i < tiles_.size(); ++i) {
    const int index = static_cast<int>(i);
    UiButton* button = tiles_[i].button.Get();
    UiLabel* number = tiles_[i].number.Get();
    if (!button || !number) continue;
    const bool open = IsUnlocked(index);
    button->SetSprite(index == current ? "button_green" : "button");
    button->SetColor(open ? Rgba::White() : Rgba{0.72f, 0.74f, 0.8f, 0.55f});
    Rgba ink = index == current ? Rgba::White() : inkColor;
    if (!open) ink.a = 0.35f;
    number->SetColor(ink);
    if (UiLabel* stars = tiles_[i].stars.Get()) {
      stars->SetText(LevelStars::Glyphs(LevelStars::Best(store, index)));
      stars->SetColor(index == current ? Rgba::White() : Rgba{0.93f, 0.62f, 0.1f, 1});
    }
  }
}

UiButton* LevelPicker::TileOf(int index) const {
  if (index < 0 || index >= static_cast<int>(tiles_.size())) return nullptr;
  return tiles_[static_cast<size_t>(index)].button.Get();
}

void LevelPicker::ShowTile(int index) {
  UiButton* tile = TileOf(index);
  if (!tile || !scroll) return;
  scroll->ScrollToShow(tile->ScreenRect());
}

}  // namespace gf
