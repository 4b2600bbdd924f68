// Sections, each opening with a "// ---- " line:
//   A run of the game  script lines through the driver, failures, waits
//   Reading the game   the intro, settled play, the win, where each cell is
//   Gestures           dragging the map to bring a group into view
//   Taps and hints     a level's opening, hints, one tap checked against the model
//   The checks         a solution played on the game, a level played by its hints

#include "tools/GameCheck.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>

#include "app/Driver.h"
#include "app/Game.h"
#include "board/Cell.h"
#include "board/CellMoveController.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "hint/HintManager.h"
#include "input/LevelTouchController.h"
#include "level/LevelLoader.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiSlider.h"
#include "tray/FormView.h"
#include "tray/FormsManager.h"
#include "tray/SlotView.h"
#include "tutorial/TutorialManager.h"

namespace gf {
namespace {

std::string Seconds(int frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", frames * GameCheck::kFrameTime);
  return text;
}

std::string Pixel(float v) { return std::to_string(static_cast<int>(std::lround(v))); }

std::string IndexText(Vec2i i) { return "(" + std::to_string(i.x) + ", " + std::to_string(i.y) + ")"; }

// The game on the level list at `levelsPath`; null with the reason in `error`.
std::unique_ptr<Game> OpenGame(const std::string& levelsPath, std::string& error) {
  GameOptions options;
  options.levelsPath = levelsPath;
  return Game::Create(std::move(options), error);
}

// ---- A run of the game ----

class Run {
 public:
  Run(Game& game, const SolverModel& model, GameCheckResult& result)
      : game_(game), driver_(game, {GameCheck::kFrameTime}), model_(model), result_(result) {}

  bool Line(const std::string& line) {
    std::ostringstream out;
    std::string error;
    if (!driver_.Execute(line, out, error)) return Fail("the driver refused '" + line + "': " + error);
    result_.script.push_back(line);
    return true;
  }
  void Comment(const std::string& text) { result_.script.push_back("# " + text); }

  bool Fail(const std::string& why) {
    if (result_.failure.empty()) result_.failure = why;
    return false;
  }

  // Runs frames until `done` holds, then on to the next whole tenth of a
  // second, and writes the wait that does the same.
  template <typename Done>
  bool WaitUntil(Done done, float limit, const std::string& what) {
    int frames = 0;
    const int maxFrames = static_cast<int>(limit / GameCheck::kFrameTime);
    while (!done()) {
      if (frames >= maxFrames) return Fail("the game did not " + what + " within " + Seconds(maxFrames) + " s");
      driver_.RunFrames(1);
      ++frames;
    }
    const int tenths = (frames + GameCheck::kFramesPerTenth - 1) / GameCheck::kFramesPerTenth;
    const int total = std::max(1, tenths) * GameCheck::kFramesPerTenth;
    driver_.RunFrames(total - frames);
    result_.script.push_back("wait " + Seconds(total));
    return true;
  }

  GameManager& Manager() { return game_.Manager(); }
  Engine& GetEngine() { return game_.GetEngine(); }

  // ---- Reading the game ----

  bool IntroDone() {
    if (!Manager().IsGame()) return false;
    const LevelData* data = Manager().CurrentData();
    LevelTouchController* touch = game_.TouchController();
    if (!data || !touch || !touch->mapRoot || !(data->allowZoom && data->showZoomSlider)) return true;
    const float scale = touch->mapRoot->LocalScale().x;
    // A board built larger than the intro's target keeps its scale.
    return std::fabs(scale - touch->IntroTargetScale()) < 1e-3f || scale > touch->IntroTargetScale();
  }

  static bool IsPlaced(const Cell& cell) {
    const SceneNode* parent = cell.Node().Parent();
    return parent && parent->GetComponent<SlotView>() != nullptr;
  }

  // Nothing moves, flies or completes any more.
  bool Settled() {
    if (!Manager().IsGame()) return true;
    for (const Ref<Cell>& ref : cells_) {
      const Cell* cell = ref.Get();
      if (!cell) continue;  // gone with its completed form
      // A cell that has left keeps the session of its last move.
      if (!cell->isSlowMoving && cell->IsMoving()) return false;
      if (cell->isSlowMoving && cell->Enabled() && !IsPlaced(*cell)) return false;
    }
    FormsManager* tray = FormsManager::Instance;
    if (!tray) return true;
    auto slotBusy = [](const Ref<SlotView>& slot) {
      return slot && slot->OccupiedCell() && !slot->IsClosed();
    };
    for (const Ref<SlotView>& slot : tray->bufferSlots)
      if (slotBusy(slot)) return false;
    for (const Ref<FormView>& form : tray->activeForms) {
      if (!form) continue;
      if (std::fabs(form->Node().LocalPosition().y) > 1e-4f) return false;
      for (const Ref<SlotView>& slot : form->slots)
        if (slotBusy(slot)) return false;
    }
    // A form that is full but still on screen is running its completion.
    if (SceneNode* root = tray->formsRoot.Get())
      for (size_t i = 0; i < root->ChildCount(); ++i) {
        SceneNode& child = root->Child(i);
        FormView* view = child.GetComponent<FormView>();
        if (!view || !child.ActiveSelf()) continue;
        const bool shown = std::any_of(tray->activeForms.begin(), tray->activeForms.end(),
                                       [view](const Ref<FormView>& f) { return f.Get() == view; });
        if (!shown) return false;
      }
    return true;
  }

  // No cell on the board moves; sand may still fly.
  bool BoardStill() {
    if (!Manager().IsGame()) return true;
    for (const Ref<Cell>& ref : cells_) {
      const Cell* cell = ref.Get();
      if (cell && !cell->isSlowMoving && cell->IsMoving()) return false;
    }
    return true;
  }

  // Runs frames until `done` holds, with no wait written: the quick player
  // taps in the very frame it sees the board still.
  template <typename Done>
  bool RunUntil(Done done, float limit) {
    const int maxFrames = static_cast<int>(limit / GameCheck::kFrameTime);
    for (int frames = 0; !done(); ++frames) {
      if (frames >= maxFrames) return false;
      driver_.RunFrames(1);
    }
    return true;
  }

  bool Won() {
    FormsManager* tray = FormsManager::Instance;
    return !Manager().IsGame() && tray && tray->formsQueue.empty() && tray->activeForms.empty();
  }

  bool WinWindowShown() {
    UIManager* windows = UIManager::Instance;
    // After the last level the ending takes the win window's place.
    auto shown = [](const Ref<SceneNode>& w) { return w && w->ActiveInHierarchy(); };
    return windows && (shown(windows->winWindow) || shown(windows->endingWindow));
  }

  // The file's cells, in file order: the grid root's children as built.
  void MapCells() {
    cells_.clear();
    LevelController* board = LevelController::instance;
    if (!board) return;
    for (Cell* cell : board->ActiveCells()) cells_.push_back(cell);
  }

  Vec2 ScreenOf(const Cell& cell) { return GetEngine().camera.WorldToScreenPoint(cell.Node().WorldPosition()); }

  // A player can tap it: on screen, with no control on top.
  bool Tappable(const Cell& cell) {
    const Vec2 p = ScreenOf(cell);
    const Vec2 screen = GetEngine().camera.screenSize;
    const float margin = 30;
    if (p.x < margin || p.y < margin || p.x > screen.x - margin || p.y > screen.y - margin) return false;
    return GetEngine().ui.HitTest(p) == nullptr;
  }

  // ---- Gestures ----

  // A one-finger drag from `from` by `by`, in a few moves, in an empty
  // stretch of screen.
  bool Drag(Vec2 from, Vec2 by) {
    const int steps = 4;
    if (!Line("down 0 " + Pixel(from.x) + " " + Pixel(from.y))) return false;
    for (int i = 1; i <= steps; ++i) {
      const Vec2 p = from + by * (static_cast<float>(i) / steps);
      if (!Line("move 0 " + Pixel(p.x) + " " + Pixel(p.y))) return false;
      if (!Line("frames 1")) return false;
    }
    return Line("up 0") && Line("frames 1");
  }

  // Where a finger can start a gesture: the bottom of the screen, under the
  // tray's forms, where neither cells nor controls are.
  Vec2 GestureSpot() {
    const Vec2 screen = GetEngine().camera.screenSize;
    return {screen.x * 0.5f, screen.y * 0.12f};
  }

  // Drags the map; where dragging alone cannot reach the group (a board
  // larger than the view), zooms fully out with the slider and drags again,
  // as a player would.
  bool BringIntoView(const std::vector<int>& group) {
    if (DragIntoView(group)) return true;
    const std::string unreachable = "cannot bring the group of " + IndexText(model_.IndexOf(group.front())) + " into view";
    LevelTouchController* touch = game_.TouchController();
    const LevelData* data = Manager().CurrentData();
    if (!touch || !data || !data->showZoomSlider) return Fail(unreachable);
    Comment("the group is out of reach: zoom out");
    if (!Line("slider " + std::to_string(touch->minScale)) || !Line("frames 2")) return false;
    return DragIntoView(group) || Fail(unreachable);
  }

  // A drag towards the board's top moves it by at most a tenth of the
  // screen, so a tall board needs a dozen of them before the far rows show.
  bool DragIntoView(const std::vector<int>& group) {
    for (int attempt = 0; attempt < 12; ++attempt) {
      for (int m : group)
        if (Tappable(*cells_[static_cast<size_t>(m)])) return true;
      const Vec2 screen = GetEngine().camera.screenSize;
      const Vec2 target{screen.x * 0.5f, screen.y * 0.6f};
      Vec2 by = target - ScreenOf(*cells_[static_cast<size_t>(group.front())]);
      // A finger stays on the screen.
      by.x = std::clamp(by.x, -screen.x * 0.4f, screen.x * 0.4f);
      by.y = std::clamp(by.y, -screen.y * 0.1f, screen.y * 0.8f);
      Vec2 from = GestureSpot();
      if (by.y < 0) from.y = screen.y * 0.3f;
      Comment("the group is off screen: drag the map");
      if (!Drag(from, by)) return false;
    }
    for (int m : group)
      if (Tappable(*cells_[static_cast<size_t>(m)])) return true;
    return false;
  }

  // ---- Taps and hints ----

  // The first frame loads the stored level (the first); then the level
  // itself, what its tutorial asks first, and its cells.
  // `daily`, when not empty, is the date of the daily level to open instead.
  bool Open(int levelIndex, const std::string& daily = "") {
    if (!Line("frames 1")) return false;
    if (!daily.empty()) {
      if (!Line("daily " + daily)) return false;
    } else if (levelIndex != 0 && !Line("load " + std::to_string(levelIndex))) {
      return false;
    }
    if (!Prelude(levelIndex)) return false;
    MapCells();
    return true;
  }

  // What the tutorial asks before the board takes taps.
  bool Prelude(int levelIndex) {
    if (levelIndex == TutorialManager::kRestartLevel) {
      Comment("the restart lesson: press restart first");
      if (!Line("press restart")) return false;
    }
    if (!WaitUntil([this] { return IntroDone(); }, 10, "finish its intro")) return false;
    if (levelIndex == TutorialManager::kDragLevel) {
      Comment("the drag lesson: drag the map");
      if (!Drag(GestureSpot(), {0, 60})) return false;
    } else if (levelIndex == TutorialManager::kSliderLevel) {
      UiSlider* slider = game_.ZoomSlider();
      if (!slider) return Fail("the level has no zoom slider");
      const float value = std::max(slider->MinValue(), slider->Value() - 0.2f);
      char text[32];
      std::snprintf(text, sizeof text, "%.2f", value);
      Comment("the slider lesson: zoom out a little with the slider");
      if (!Line(std::string("slider ") + text)) return false;
      if (!Line("wait 0.3")) return false;
    } else if (levelIndex == TutorialManager::kPinchLevel) {
      const Vec2 c = GestureSpot();
      Comment("the pinch lesson: two fingers, closing a little");
      if (!Line("down 0 " + Pixel(c.x - 100) + " " + Pixel(c.y)) ||
          !Line("down 1 " + Pixel(c.x + 100) + " " + Pixel(c.y)) || !Line("frames 1"))
        return false;
      for (int i = 1; i <= 4; ++i)
        if (!Line("move 0 " + Pixel(c.x - 100 + 5 * i) + " " + Pixel(c.y)) ||
            !Line("move 1 " + Pixel(c.x + 100 - 5 * i) + " " + Pixel(c.y)) || !Line("frames 1"))
          return false;
      // One finger after the other, so the last is taken for a drag's new
      // base and not left waiting to swallow the next tap.
      if (!Line("up 1") || !Line("frames 1") || !Line("frames 1") || !Line("up 0") || !Line("frames 1"))
        return false;
    }
    return true;
  }

  bool HintOffered() {
    const HintManager* hint = HintManager::Instance;
    return hint && hint->CanHint() && GetEngine().ui.FindPressableButton("hint");
  }

  // Presses the hint and waits for its answer; says how long that took,
  // from the frame the finger lifts (the press) to the frame of the answer.
  bool PressHint(int& frames, double& ms) {
    const auto start = std::chrono::steady_clock::now();
    if (!Line("press hint")) return false;
    auto answered = [] { return HintManager::Instance->Current().kind != HintManager::AnswerKind::None; };
    // The press lands in the last frame the line ran.
    const int64_t pressed = GetEngine().clock.frameCount;
    int waited = 0;
    const int most = static_cast<int>(10 / GameCheck::kFrameTime);
    for (; !answered() && waited < most; ++waited) driver_.RunFrames(1);
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    frames = static_cast<int>(GetEngine().clock.frameCount - pressed);
    if (!answered()) return Fail("the game did not answer the hint within 10 s");
    if (waited > 0) result_.script.push_back("frames " + std::to_string(waited));
    return true;
  }

  bool Started(const Ref<Cell>& cell) { return !cell || cell->IsMoving() || cell->isSlowMoving; }

  bool TapGroup(int tapNumber, const std::vector<int>& group, int required) {
    if (!BringIntoView(group)) return false;
    int target = required;
    if (target < 0)
      for (int m : group)
        if (Tappable(*cells_[static_cast<size_t>(m)])) {
          target = m;
          break;
        }
    if (target < 0 || !Tappable(*cells_[static_cast<size_t>(target)]))
      return Fail("cell " + IndexText(model_.IndexOf(target < 0 ? group.front() : target)) +
                  " cannot be tapped where it stands");
    const Vec2i index = model_.IndexOf(target);
    Ref<Cell> cell = cells_[static_cast<size_t>(target)];
    const std::string tap = "tap-cell " + std::to_string(index.x) + " " + std::to_string(index.y);
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (!Line(tap)) return false;
      if (Started(cell)) return true;
      // Something took the tap (a window, a finger left from a gesture):
      // wait a little and tap again.
      if (!Line("wait 0.2")) return false;
    }
    return Fail("tap " + std::to_string(tapNumber + 1) + " on " + IndexText(index) + " moved nothing");
  }

  bool Compare(int tapNumber, const ModelState& expected) {
    LevelController* board = LevelController::instance;
    if (!board) return Fail("the board is gone");
    const float halfW = (board->width - 1) * 0.5f;
    const float halfH = (board->height - 1) * 0.5f;
    for (size_t i = 0; i < cells_.size(); ++i) {
      const Cell* cell = cells_[i].Get();
      const bool onBoard = cell && !cell->isSlowMoving;
      const std::string name = "cell " + IndexText(model_.IndexOf(static_cast<int>(i)));
      if (onBoard != (expected.onBoard[i] != 0))
        return Fail("after tap " + std::to_string(tapNumber + 1) + " " + name +
                    (onBoard ? " is still on the board in the game" : " has left the board in the game") +
                    " but not in the solver's model");
      if (!onBoard) continue;
      const Vec3 p = cell->Node().LocalPosition();
      const Vec2i at{static_cast<int>(std::lround(p.x + halfW)), static_cast<int>(std::lround(p.y + halfH))};
      if (at != expected.position[i])
        return Fail("after tap " + std::to_string(tapNumber + 1) + " " + name + " stands at " + IndexText(at) +
                    " in the game and at " + IndexText(expected.position[i]) + " in the solver's model");
    }
    return true;
  }

 private:
  Game& game_;
  Driver driver_;
  const SolverModel& model_;
  GameCheckResult& result_;
  std::vector<Ref<Cell>> cells_;

 public:
  std::vector<Ref<Cell>>& Cells() { return cells_; }
};

}  // namespace

// ---- The checks ----

GameCheckResult GameCheck::Play(const std::string& levelsPath, int levelIndex, const SolverModel& model,
                                const std::vector<int>& taps) {
  return PlayOn(levelsPath, levelIndex, "", model, taps);
}

GameCheckResult GameCheck::PlayDaily(const std::string& levelsPath, const std::string& date, const SolverModel& model,
                                     const std::vector<int>& taps) {
  return PlayOn(levelsPath, -1, date, model, taps);
}

GameCheckResult GameCheck::PlayOn(const std::string& levelsPath, int levelIndex, const std::string& daily,
                                  const SolverModel& model, const std::vector<int>& taps) {
  GameCheckResult result;
  std::unique_ptr<Game> game = OpenGame(levelsPath, result.failure);
  if (!game) return result;
  Run run(*game, model, result);
  if (!run.Open(levelIndex, daily)) return result;
  if (static_cast<int>(run.Cells().size()) != model.CellCount()) {
    run.Fail("the game built " + std::to_string(run.Cells().size()) + " cells, the file holds " +
             std::to_string(model.CellCount()));
    return result;
  }

  const bool tutorialTap = levelIndex == TutorialManager::kTapCellLevel ||
                           levelIndex == TutorialManager::kLastSlotsLevel;
  ModelState state = model.Start();
  for (size_t i = 0; i < taps.size(); ++i) {
    result.failedTap = static_cast<int>(i);
    const std::vector<int> group = model.Group(state, taps[i]);
    const int required = (i == 0 && tutorialTap && model.IsTutorialCell(taps[i])) ? taps[i] : -1;
    if (!run.TapGroup(static_cast<int>(i), group, required)) return result;
    if (!run.WaitUntil([&run] { return run.Settled(); }, kMaxSettle, "settle")) return result;
    const TapOutcome predicted = model.Tap(state, taps[i]);
    state = predicted.after;
    const bool last = i + 1 == taps.size();
    if (!run.Manager().IsGame()) {
      if (!run.Won()) {
        run.Fail("the game lost the level after tap " + std::to_string(i + 1));
        return result;
      }
      if (!last) {
        run.Fail("the game won after tap " + std::to_string(i + 1) + ", before the solver expected");
        return result;
      }
    } else if (last) {
      run.Fail("the game is still in play after the last tap");
      return result;
    }
    if (!last && !run.Compare(static_cast<int>(i), state)) return result;
  }
  result.failedTap = -1;
  if (!run.Won()) {
    run.Fail("the level was not won");
    return result;
  }
  // The win window opens a second after the win, on real time.
  if (UIManager::Instance && UIManager::Instance->winWindow) {
    if (!run.WaitUntil([&run] { return run.WinWindowShown(); }, 5, "show the win window")) return result;
  } else {
    run.Line("wait 1.2");
  }
  result.won = true;
  return result;
}

PlayOutResult GameCheck::PlayOut(const std::string& levelsPath, int levelIndex, const SolverModel& model,
                                 const std::vector<int>& taps, bool quick) {
  PlayOutResult out;
  GameCheckResult result;
  std::unique_ptr<Game> game = OpenGame(levelsPath, out.failure);
  if (!game) return out;
  Run run(*game, model, result);
  auto finish = [&] {
    if (out.failure.empty()) out.failure = result.failure;
    return out;
  };
  if (!run.Open(levelIndex)) return finish();
  const bool tutorialTap = levelIndex == TutorialManager::kTapCellLevel ||
                           levelIndex == TutorialManager::kLastSlotsLevel;
  ModelState state = model.Start();
  for (size_t i = 0; i < taps.size() && run.Manager().IsGame(); ++i) {
    const int required = (i == 0 && tutorialTap && model.IsTutorialCell(taps[i])) ? taps[i] : -1;
    if (!run.TapGroup(static_cast<int>(i), model.Group(state, taps[i]), required)) return finish();
    if (quick) {
      if (!run.RunUntil([&run] { return run.BoardStill(); }, kMaxSettle)) {
        out.failure = "the board did not come to rest";
        return out;
      }
    } else if (!run.WaitUntil([&run] { return run.Settled(); }, kMaxSettle, "settle")) {
      return finish();
    }
    state = model.Tap(state, taps[i]).after;
    if (run.Manager().IsGame() && !run.Compare(static_cast<int>(i), state)) return finish();
  }
  // A stalled board is declared lost a moment after it stalls, a full
  // buffer some seconds after its last cell.
  run.WaitUntil([&run] { return !run.Manager().IsGame(); }, quick ? 10 : 3, "end");
  result.failure.clear();
  out.outcome = run.Manager().IsGame() ? PlayOutResult::Outcome::Playing
                : run.Won()            ? PlayOutResult::Outcome::Won
                                       : PlayOutResult::Outcome::Lost;
  return finish();
}

HintRunResult GameCheck::PlayByHints(const std::string& levelsPath, int levelIndex) {
  HintRunResult hints;
  GameCheckResult result;
  std::unique_ptr<Game> game = OpenGame(levelsPath, hints.failure);
  if (!game) return hints;
  const auto& levels = game->Levels().levels;
  if (levelIndex < 0 || levelIndex >= static_cast<int>(levels.size())) {
    hints.failure = "no level " + std::to_string(levelIndex) + " in the list";
    return hints;
  }
  std::optional<SolverModel> model;
  try {
    model.emplace(levels[static_cast<size_t>(levelIndex)]);
  } catch (const LevelFileError& e) {
    hints.failure = e.what();
    return hints;
  }
  Run run(*game, *model, result);
  auto finish = [&] {
    hints.failure = result.failure;
    hints.script = result.script;
    return hints;
  };
  if (!run.Open(levelIndex)) return finish();
  const int most = 4 * model->CellCount() + 10;
  while (run.Manager().IsGame()) {
    if (hints.hints >= most) {
      run.Fail("still in play after " + std::to_string(most) + " hints");
      return finish();
    }
    if (!run.WaitUntil([&run] { return !run.Manager().IsGame() || run.HintOffered(); }, kMaxSettle,
                       "offer the hint"))
      return finish();
    if (!run.Manager().IsGame()) break;
    double ms = 0;
    int frames = 0;
    if (!run.PressHint(frames, ms)) return finish();
    hints.worstMs = std::max(hints.worstMs, ms);
    hints.pressFrames.push_back(frames);
    hints.pressMs.push_back(ms);
    ++hints.hints;
    const HintManager::Answer answer = HintManager::Instance->Current();
    if (answer.kind != HintManager::AnswerKind::Cell) {
      run.Fail(answer.kind == HintManager::AnswerKind::NoWin    ? "the hint found no win left"
               : answer.kind == HintManager::AnswerKind::NoHint ? "the hint had no hint in time"
                                                                : "the hint gave no answer");
      return finish();
    }
    const int cell = model->CellAt(answer.cell);
    if (cell < 0) {
      run.Fail("the hint pointed off the board");
      return finish();
    }
    if (!run.TapGroup(hints.hints - 1, {cell}, cell)) return finish();
  }
  if (!run.Won()) {
    run.Fail("the level was lost after " + std::to_string(hints.hints) + " hints");
    return finish();
  }
  if (!run.WaitUntil([&run] { return run.WinWindowShown(); }, 5, "show the win window")) return finish();
  hints.won = true;
  return finish();
}

}  // namespace gf
