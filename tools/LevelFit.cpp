/*
 * Loads a level into a headless game, steps it frame by frame through the intro, and compares the
 * screen rectangles of the tray's slots and the board's cells with the layout. Check creates the
 * game and hands it to a Fit, whose Run drives it and gathers the problems. The tray is measured
 * once, before any zoom; the cells are measured then too, and again zoomed out when some do not
 * show and the level can zoom. Measurements read the game's live nodes, so the frames must run
 * first. Rectangles are in pixels, with y growing upwards.
 */
#include "tools/LevelFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>

#include "app/Driver.h"
#include "app/Game.h"
#include "board/Cell.h"
#include "game/GameManager.h"
#include "input/LevelTouchController.h"
#include "level/LevelList.h"
#include "platform/ui/UiSlider.h"
#include "tray/FormView.h"
#include "tray/FormsManager.h"
#include "tray/SlotView.h"

namespace gf {
namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
// The intro's wait and zoom, with room to spare.
constexpr float kLongestIntro = 6.0f;
// World units the board may shift without the player seeing it jump.
constexpr float kMoved = 1e-3f;

std::string Pixel(float v) { return std::to_string(static_cast<int>(std::lround(v))); }
std::string At(Vec2 p) { return "(" + Pixel(p.x) + ", " + Pixel(p.y) + ")"; }
std::string RectText(Rect r) {
  return "[" + Pixel(r.Min().x) + ", " + Pixel(r.Min().y) + ", " + Pixel(r.Max().x) + ", " + Pixel(r.Max().y) + "]";
}

// The comparisons are strict, so rectangles that share an edge do not overlap: spans 0 to 10 and
// 10 to 20 are clear of each other.
bool Overlap(Rect a, Rect b) {
  return a.Min().x < b.Max().x && a.Max().x > b.Min().x && a.Min().y < b.Max().y && a.Max().y > b.Min().y;
}
// Slots that only touch do not overlap.
Rect Shrunk(Rect r) { return {r.center, {r.size.x - 1, r.size.y - 1}}; }

// Half a pixel of slack on each side absorbs rounding: an edge at -0.4 still counts as inside a
// screen starting at 0, one at -0.6 does not.
bool Inside(Rect inner, Rect outer) {
  return inner.Min().x >= outer.Min().x - 0.5f && inner.Max().x <= outer.Max().x + 0.5f &&
         inner.Min().y >= outer.Min().y - 0.5f && inner.Max().y <= outer.Max().y + 0.5f;
}

// A square of `worldSize` world units about a node, on screen.
Rect OnScreen(const Camera& camera, const SceneNode& node, float worldSize, float pixelsPerUnit) {
  const Vec2 p = camera.WorldToScreenPoint(node.WorldPosition());
  // Only the x scale is used, made positive for a mirrored node. A 0.92 slot at scale 0.5 with 100
  // pixels to the unit gives a side of 46.
  const float side = worldSize * std::fabs(node.WorldScale().x) * pixelsPerUnit;
  return {{p.x, p.y}, {side, side}};
}

// Serves a single Run, which moves the problem list out on return. It holds the game by reference,
// so the game must outlive it.
class Fit {
 public:
  Fit(Game& game, Vec2i screen) : game_(game), screen_(screen) {}

  std::vector<FitProblem> Run(int levelIndex) {
    Driver driver(game_, {kFrameTime});
    std::ostringstream out;
    std::string error;
    for (const std::string& line : {std::string("frames 1"), "load " + std::to_string(levelIndex), std::string("frames 1")})
      if (!driver.Execute(line, out, error)) return {{true, "the game would not load the level: " + error}};
    // Commands that succeed are not enough: the game must also hold the data of the very level
    // asked for.
    const LevelData* data = game_.Manager().CurrentData();
    if (!data || game_.Manager().LevelIndex() != levelIndex) return {{true, "the game would not load the level"}};
    // Taken before the intro runs, as the reference against which a later shift is measured.
    const std::optional<Vec3> placed = MapPosition();
    std::optional<Vec3> pulled;
    // One frame at a time, so that the first shift is caught where it lands. The cap, about 360
    // frames, ends the wait if the intro never reports done.
    for (int f = 0; f < static_cast<int>(kLongestIntro / kFrameTime) && !IntroDone(*data); ++f) {
      driver.RunFrames(1);
      const std::optional<Vec3> now = MapPosition();
      if (!pulled && placed && now && (std::fabs(now->x - placed->x) > kMoved || std::fabs(now->y - placed->y) > kMoved))
        pulled = now;
    }
    driver.RunFrames(6);
    // A pull is recorded only when the starting position was known, so both values can be read
    // here.
    if (pulled) ReportPull(data->levelTemplate.position, *placed, *pulled);

    CheckTray();
    std::string atStart = CellsProblem("at the end of the intro");
    if (atStart.empty()) return std::move(problems_);
    const bool canZoom = data->allowZoom || data->showZoomSlider;
    if (!canZoom) {
      Error(atStart);
      return std::move(problems_);
    }
    ZoomOut(driver);
    const std::string zoomedOut = CellsProblem("fully zoomed out");
    // Cells still hidden at the smallest scale are an error, even in a view lesson; cells that
    // zooming brings into view are only a warning.
    if (!zoomedOut.empty())
      Error(zoomedOut);
    else if (!LevelFit::IsViewLesson(levelIndex))
      Warning(atStart + "; the player must zoom out or pan to see the board");
    return std::move(problems_);
  }

 private:
  void Error(const std::string& m) { problems_.push_back({true, std::string(Name()) + ": " + m}); }
  void Warning(const std::string& m) { problems_.push_back({false, std::string(Name()) + ": " + m}); }
  std::string Name() const { return std::to_string(screen_.x) + "x" + std::to_string(screen_.y); }

  const Layout& L() const { return game_.ScreenLayout(); }
  const Camera& Cam() { return game_.GetEngine().camera; }
  Rect Screen() const { return {{screen_.x * 0.5f, screen_.y * 0.5f}, {float(screen_.x), float(screen_.y)}}; }

  std::optional<Vec3> MapPosition() {
    LevelTouchController* touch = game_.TouchController();
    if (!touch || !touch->mapRoot) return std::nullopt;
    return touch->mapRoot->WorldPosition();
  }

  // The zoom keeps the board within its pan bounds and the view; a board
  // placed outside them jumps as the zoom starts. Where it lands is where
  // the board's file should place it.
  void ReportPull(Vec3 position, Vec3 placed, Vec3 pulled) {
    // The shift seen in the world is added to the file's position: placed at y 3, pulled to 2.5,
    // with 2 in the file, gives 1.5. The z is printed unchanged.
    const Vec3 needed = position + (pulled - placed);
    char text[160];
    std::snprintf(text, sizeof text,
                  "the board moves as the zoom starts, from (%.2f, %.2f) to (%.2f, %.2f); place it at [%.2f, %.2f, %g]",
                  placed.x, placed.y, pulled.x, pulled.y, needed.x, needed.y, position.z);
    Warning(text);
  }

  // Without both zoom flags the game state alone decides. With them the map's scale must come
  // within 0.001 of the target or exceed it: for a target of 1, 0.9995 is done and 0.99 is not.
  bool IntroDone(const LevelData& data) {
    if (!game_.Manager().IsGame()) return false;
    LevelTouchController* touch = game_.TouchController();
    if (!touch || !touch->mapRoot || !(data.allowZoom && data.showZoomSlider)) return true;
    const float scale = touch->mapRoot->LocalScale().x;
    return std::fabs(scale - touch->IntroTargetScale()) < 1e-3f || scale > touch->IntroTargetScale();
  }

  void ZoomOut(Driver& driver) {
    LevelTouchController* touch = game_.TouchController();
    if (!touch || !touch->mapRoot) return;
    const float s = touch->minScale;
    std::ostringstream out;
    std::string error;
    // As the player would: the slider where it shows, else a pinch's scale.
    if (!driver.Execute("slider " + std::to_string(s), out, error)) {
      touch->mapRoot->SetLocalScale({s, s, 1});
      // Setting the scale directly bypasses the slider, so the position is clamped here to suit
      // the new scale.
      touch->ClampMapPosition();
    }
    driver.RunFrames(30);
  }

  std::optional<Rect> Slider() {
    UiSlider* slider = game_.ZoomSlider();
    if (!slider || !slider->Node().ActiveInHierarchy()) return std::nullopt;
    const Rect track = slider->ScreenRect();
    const Rect handle = slider->HandleRect(track);
    // Leaves room for half a handle beyond each end of the track: a 20 by 600 track with a 60 by
    // 60 handle covers 60 by 660.
    return Rect{track.center, {std::max(track.size.x, handle.size.x), track.size.y + handle.size.y}};
  }

  // Slots with the same owner are never tested against each other, so a form may be laid out as it
  // likes within itself.
  struct Slot {
    std::string name;
    Rect rect;
    int owner;  // the form's place in the tray, or -1 for the buffer
  };
  // Built afresh from the nodes at each call. Null forms and slots are skipped, and no tray gives
  // an empty list. Names count from 1, owners from 0.
  std::vector<Slot> Slots() {
    std::vector<Slot> slots;
    FormsManager* tray = FormsManager::Instance;
    if (!tray) return slots;
    const float ppu = L().PixelsPerUnit();
    for (size_t f = 0; f < tray->activeForms.size(); ++f) {
      const FormView* form = tray->activeForms[f].Get();
      if (!form) continue;
      for (size_t s = 0; s < form->slots.size(); ++s)
        if (const SlotView* slot = form->slots[s].Get())
          slots.push_back({"form " + std::to_string(f + 1) + "'s slot " + std::to_string(s + 1),
                           OnScreen(Cam(), slot->Node(), kSlotSize, ppu), static_cast<int>(f)});
    }
    for (size_t s = 0; s < tray->bufferSlots.size(); ++s)
      if (const SlotView* slot = tray->bufferSlots[s].Get())
        slots.push_back({"buffer slot " + std::to_string(s + 1), OnScreen(Cam(), slot->Node(), kSlotSize, ppu), -1});
    return slots;
  }

  // The forms and the buffer: whole on the screen, below the top bar, clear
  // of the slider and of one another.
  void CheckTray() {
    const float barBottom = L().topBar.Min().y;
    const std::optional<Rect> slider = Slider();
    const std::vector<Slot> slots = Slots();
    for (size_t i = 0; i < slots.size(); ++i)
      for (size_t j = i + 1; j < slots.size(); ++j)
        if (slots[i].owner != slots[j].owner && Overlap(Shrunk(slots[i].rect), Shrunk(slots[j].rect))) {
          Error(slots[i].name + " at " + At(slots[i].rect.center) + " overlaps " + slots[j].name + " at " +
                At(slots[j].rect.center));
          // Ends both loops, so only the first overlap is reported.
          i = j = slots.size();
        }
    // Each slot gets at most one error here, the first that applies: screen, then top bar, then
    // slider.
    for (const Slot& slot : slots) {
      const std::string where = slot.name + " at " + At(slot.rect.center);
      if (!Inside(slot.rect, Screen()))
        Error(where + " is off the screen");
      else if (slot.rect.Max().y > barBottom + 0.5f)
        Error(where + " is under the top bar (from " + Pixel(barBottom) + " up)");
      else if (slider && Overlap(slot.rect, *slider))
        Error(where + " is under the zoom slider " + RectText(*slider));
    }
  }

  // The first cell that is not whole in the board's area, or that lies
  // under the tray or the slider; empty when they all show.
  std::string CellsProblem(const std::string& when) {
    const Rect area = L().board;
    float floor = area.Min().y;
    // The highest slot top raises the floor for the whole width: an area starting at 400 with a
    // slot reaching 450 gives 450.
    for (const Slot& slot : Slots()) floor = std::max(floor, slot.rect.Max().y);
    const std::optional<Rect> slider = Slider();
    const float ppu = L().PixelsPerUnit();
    for (Component* c : game_.GetEngine().scene.CreationOrder()) {
      auto* cell = dynamic_cast<Cell*>(c);
      // Cells in motion have no resting place to judge.
      if (!cell || cell->isSlowMoving || cell->IsMoving()) continue;
      // A cell whose parent is a slot already sits in the tray, so the board's limits do not
      // apply.
      if (cell->Node().Parent() && cell->Node().Parent()->GetComponent<SlotView>()) continue;
      const Rect r = OnScreen(Cam(), cell->Node(), 1.0f, ppu);
      const std::string where = cell->Node().Name() + " (" + std::to_string(cell->Index.x) + ", " +
                                std::to_string(cell->Index.y) + ") at " + At(r.center) + " " + when;
      // The bottom edge is left to the floor test below, since the floor is never lower than the
      // area's own bottom.
      if (r.Min().x < area.Min().x - 0.5f || r.Max().x > area.Max().x + 0.5f || r.Max().y > area.Max().y + 0.5f)
        return where + " is out of the board's area " + RectText(area);
      if (r.Min().y < floor - 0.5f) return where + " reaches down to the tray (its slots reach up to " + Pixel(floor) + ")";
      if (slider && Overlap(r, *slider)) return where + " is under the zoom slider " + RectText(*slider);
    }
    return "";
  }

  static constexpr float kSlotSize = 0.92f;

  Game& game_;
  Vec2i screen_;
  std::vector<FitProblem> problems_;
};

}  // namespace

// Each call makes its own game, which lives until Run has returned. A game that cannot be created
// comes back as a single error holding the reason.
std::vector<FitProblem> LevelFit::Check(const std::string& levelsPath, int levelIndex, Vec2i screen) {
  GameOptions options;
  options.levelsPath = levelsPath;
  options.screen = screen;
  options.boardsOnLoad = true;
  std::string error;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  if (!game) return {{true, error}};
  return Fit(*game, screen).Run(levelIndex);
}

}  // namespace gf
