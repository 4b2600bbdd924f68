// The driver's dump: the game's state as one JSON object, field by field as
// the dump's readers know it. The script interpreter is in app/Driver.cpp.
#include "app/Driver.h"

#include <algorithm>
#include <cmath>

#include "app/Controls.h"
#include "app/Game.h"
#include "board/Cell.h"
#include "game/GameManager.h"
#include "game/HelpPage.h"
#include "game/LevelPicker.h"
#include "game/UIManager.h"
#include "hint/HintManager.h"
#include "input/LevelTouchController.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSlider.h"
#include "settings/SettingsManager.h"
#include "tray/FormView.h"
#include "tray/FormsManager.h"
#include "tray/SlotView.h"
#include "tutorial/LessonWords.h"
#include "settings/TextTable.h"
#include "tutorial/TutorialManager.h"

namespace gf {
namespace {

using nlohmann::json;

// Four decimals keep dumps readable and stable across compilers.
double Round(double v) {
  const double r = std::round(v * 10000.0) / 10000.0;
  return r == 0 ? 0.0 : r;
}
json Round(Vec2 v) { return json::array({Round(v.x), Round(v.y)}); }
json Round(Vec3 v) { return json::array({Round(v.x), Round(v.y)}); }

bool IsShown(const Component* c) { return c && c->IsActiveAndEnabled(); }

// A removed cell's node rests in a slot once its first grain has arrived.
bool IsPlaced(const Cell& cell) {
  const SceneNode* parent = cell.Node().Parent();
  return parent && parent->GetComponent<SlotView>() != nullptr;
}

const char* CellState(const Cell& cell) {
  if (IsPlaced(cell)) return "placed";
  if (cell.isSlowMoving) return "drifting";
  if (cell.IsMoving()) return "moving";
  return "idle";
}

}  // namespace

json Driver::DumpCells() {
  json cells = json::array();
  const Camera& camera = game_.GetEngine().camera;
  for (Component* c : game_.GetEngine().scene.CreationOrder()) {
    auto* cell = dynamic_cast<Cell*>(c);
    if (!cell) continue;
    const SceneNode& node = cell->Node();
    cells.push_back({{"name", node.Name()},
                     {"index", json::array({cell->Index.x, cell->Index.y})},
                     {"local", Round(node.LocalPosition())},
                     {"world", Round(node.WorldPosition())},
                     {"screen", Round(camera.WorldToScreenPoint(node.WorldPosition()))},
                     {"colorId", static_cast<int>(cell->ColorId())},
                     {"direction", static_cast<int>(cell->MoveDirection())},
                     {"groupId", cell->GetGroupId()},
                     {"state", CellState(*cell)},
                     {"arrow", cell->ArrowActive()},
                     {"symbol", cell->symbolSprite && cell->symbolSprite->Node().ActiveInHierarchy()}});
  }
  return cells;
}

namespace {

json DumpRect(Rect r) {
  return json::array({Round(r.center.x), Round(r.center.y), Round(r.size.x), Round(r.size.y)});
}

json DumpLayout(const Layout& layout) {
  const SafeArea& s = layout.safeArea;
  return {{"screen", Round(layout.screen)},
          {"safeArea", json::array({Round(s.top), Round(s.right), Round(s.bottom), Round(s.left)})},
          {"topBar", DumpRect(layout.topBar)},
          {"board", DumpRect(layout.board)},
          {"tray", DumpRect(layout.tray)}};
}

json DumpSlot(const SlotView& slot, bool withColor, const Camera& camera) {
  json s = {{"occupied", !slot.IsFree()}, {"closed", slot.IsClosed()}};
  if (withColor) {
    s["colorId"] = static_cast<int>(slot.colorId);
    s["symbol"] = slot.symbolRenderer && slot.symbolRenderer->Node().ActiveInHierarchy();
  }
  else s["blinking"] = slot.IsBlinking();
  s["screen"] = Round(camera.WorldToScreenPoint(slot.Node().WorldPosition()));
  return s;
}

void DumpTray(json& d, const Camera& camera) {
  json forms = json::array();
  json buffer = json::array();
  FormsManager* tray = FormsManager::Instance;
  if (tray) {
    for (const Ref<FormView>& ref : tray->activeForms) {
      const FormView* form = ref.Get();
      if (!form) continue;
      json slots = json::array();
      for (const auto& slot : form->slots)
        if (slot) slots.push_back(DumpSlot(*slot, true, camera));
      const Vec3 p = form->Node().LocalPosition();
      forms.push_back({{"x", Round(p.x)}, {"y", Round(p.y)}, {"slots", slots}});
    }
    for (const Ref<SlotView>& slot : tray->bufferSlots)
      if (slot) buffer.push_back(DumpSlot(*slot, false, camera));
  }
  d["forms"] = forms;
  d["queue"] = tray ? tray->formsQueue.size() : 0;
  d["buffer"] = buffer;
  d["bufferBlinking"] = tray && tray->IsBufferBlinking();
}

}  // namespace

json Driver::DumpShown() {
  GameManager& gm = game_.Manager();
  json shown = json::object();
  shown["hardLevel"] = gm.hardLevel && gm.hardLevel->ActiveInHierarchy();
  shown["restartButton"] = gm.restartButton && gm.restartButton->ActiveInHierarchy();
  UiSlider* slider = game_.ZoomSlider();
  shown["zoomSlider"] = IsShown(slider);

  auto active = [](const Ref<SceneNode>& node) { return node && node->ActiveInHierarchy(); };
  const UIManager* windows = UIManager::Instance;
  shown["win"] = windows && active(windows->winWindow);
  shown["lose"] = windows && active(windows->loseWindow);
  shown["noMovesLeft"] = shown["lose"] && active(windows->noMovesNote);
  shown["pause"] = windows && active(windows->pauseWindow);
  const TutorialManager* tutorial = TutorialManager::Instance;
  shown["sliderTutorial"] = tutorial && active(tutorial->sliderTutorialWindow);
  shown["zoomTutorial"] = tutorial && active(tutorial->zoomTutorialWindow);
  shown["dragTutorial"] = tutorial && active(tutorial->dragTutorialWindow);
  shown["slotsTutorial"] = tutorial && active(tutorial->slotsTutorialWindow);
  shown["restartTutorial"] = tutorial && active(tutorial->restartTutorialWindow);
  shown["hand"] = tutorial && active(tutorial->currentHand);
  shown["picker"] = windows && active(windows->pickerWindow);
  shown["ending"] = windows && active(windows->endingWindow);
  shown["help"] = windows && active(windows->helpWindow);
  const HintManager* hint = HintManager::Instance;
  shown["hintButton"] = hint && active(hint->hintButton);
  shown["noWin"] = hint && active(hint->noWinWindow);
  shown["noHint"] = hint && active(hint->noHintNote);
  return shown;
}

// The help page while it shows: how far its credits have scrolled and how
// far they can (layout pixels); null otherwise.
namespace {
json DumpHelp() {
  const UIManager* windows = UIManager::Instance;
  const SceneNode* window = windows ? windows->helpWindow.Get() : nullptr;
  const HelpPage* page = window && window->ActiveInHierarchy() ? window->GetComponent<HelpPage>() : nullptr;
  const UiScrollView* view = page ? page->credits.Get() : nullptr;
  if (!view) return nullptr;
  return {{"scroll", view->Scroll()}, {"maxScroll", view->MaxScroll()}};
}
}  // namespace

// The level picker while it shows: how far it has scrolled (layout pixels,
// of how far it can), which levels are in view, the line that says so, the
// scroll thumb's rectangle, and what a locked tile has just said.
json Driver::DumpPicker() {
  const UIManager* windows = UIManager::Instance;
  const SceneNode* window = windows ? windows->pickerWindow.Get() : nullptr;
  const LevelPicker* picker = window && window->ActiveInHierarchy() ? window->GetComponent<LevelPicker>() : nullptr;
  const UiScrollView* view = picker ? picker->scroll.Get() : nullptr;
  if (!view) return nullptr;
  const auto [first, last] = picker->TilesInView();
  const Rect thumb = view->ThumbRect(view->ScreenRect());
  json d;
  d["scroll"] = view->Scroll();
  d["maxScroll"] = view->MaxScroll();
  d["inView"] = {first, last};
  d["place"] = picker->place ? picker->place->Text() : "";
  d["thumb"] = {thumb.center.x, thumb.center.y, thumb.size.x, thumb.size.y};
  d["note"] = picker->Note();
  return d;
}

json Driver::DumpHint() {
  const HintManager* hint = HintManager::Instance;
  if (!hint) return nullptr;
  const HintManager::Answer& answer = hint->Current();
  switch (answer.kind) {
    case HintManager::AnswerKind::Cell: return {{"cell", json::array({answer.cell.x, answer.cell.y})}};
    case HintManager::AnswerKind::NoWin: return {{"noWin", true}};
    case HintManager::AnswerKind::NoHint: return {{"noHint", true}};
    case HintManager::AnswerKind::None: break;
  }
  return nullptr;
}

json Driver::DumpTutorial() {
  const TutorialManager* tutorial = TutorialManager::Instance;
  if (!tutorial) return {{"active", false}, {"step", "None"}, {"canTap", true}};
  return {{"active", tutorial->tutorialActive},
          {"step", ToString(tutorial->currentStep)},
          {"canTap", tutorial->canTap}};
}

// The lines of every lesson window on screen, as the player reads them.
json Driver::DumpLessonWords() {
  json words = json::array();
  const TutorialManager* tutorial = TutorialManager::Instance;
  if (!tutorial) return words;
  for (const Ref<SceneNode>* window : {&tutorial->dragTutorialWindow, &tutorial->sliderTutorialWindow,
                                       &tutorial->zoomTutorialWindow, &tutorial->slotsTutorialWindow,
                                       &tutorial->restartTutorialWindow}) {
    SceneNode* node = window->Get();
    const LessonWords* lines = node && node->ActiveInHierarchy() ? node->GetComponent<LessonWords>() : nullptr;
    if (!lines) continue;
    for (const Ref<UiLabel>* label : {&lines->firstLine, &lines->secondLine})
      if (const UiLabel* l = label->Get()) words.push_back(l->Text());
  }
  return words;
}

json Driver::Dump() {
  Engine& engine = game_.GetEngine();
  GameManager& gm = game_.Manager();
  json d;
  d["frame"] = engine.clock.frameCount;
  d["time"] = Round(engine.clock.time);
  d["realtime"] = Round(engine.clock.realtime);
  d["timeScale"] = Round(engine.clock.timeScale);
  d["levelIndex"] = gm.LevelIndex();
  d["isGame"] = gm.IsGame();
  d["isPause"] = gm.IsPause();
  d["levelText"] = gm.LevelLabel();
  d["shown"] = DumpShown();
  json buttons = json::object();
  for (const UiButtonInfo& b : engine.ui.PressableButtons())
    buttons[b.name] = DumpRect(b.rect);
  d["buttons"] = buttons;
  if (LevelTouchController* touch = game_.TouchController(); touch && touch->mapRoot) {
    const Vec3 p = touch->mapRoot->WorldPosition();
    d["map"] = {{"x", Round(p.x)}, {"y", Round(p.y)}, {"scale", Round(touch->mapRoot->LocalScale().x)}};
  }
  if (UiSlider* slider = game_.ZoomSlider()) {
    d["slider"] = {{"value", Round(slider->Value())}, {"interactable", slider->Interactable()}};
    // Where the slider can be touched: its track, and its handle at either end.
    if (IsShown(slider)) {
      const Rect track = slider->ScreenRect();
      const Rect handle = slider->HandleRect(track);
      d["slider"]["rect"] = DumpRect({track.center, {std::max(track.size.x, handle.size.x), track.size.y + handle.size.y}});
    }
  }
  d["tutorial"] = DumpTutorial();
  d["lessonWords"] = DumpLessonWords();
  d["lang"] = TextTable::Shared().Language();
  d["mouse"] = engine.input.HasMouse();
  d["cells"] = DumpCells();
  DumpTray(d, engine.camera);
  d["events"] = TakeEvents();
  // Only when the list was cut: how many events before the first one shown
  // were left out.
  if (eventsDropped_ > 0) d["eventsDropped"] = std::exchange(eventsDropped_, 0);
  json store = json::object();
  for (const auto& [key, value] : engine.Store().All()) store[key] = value;
  d["store"] = store;
  d["layout"] = DumpLayout(game_.ScreenLayout());
  d["hint"] = DumpHint();
  // The switch as the game reads it, stored or taken from the system.
  d["reducedMotion"] = SettingsManager::ReducedMotion();
  d["help"] = DumpHelp();
  d["picker"] = DumpPicker();
  d["focus"] = nullptr;
  d["focusButton"] = nullptr;
  if (const Controls* keys = Controls::Instance) {
    if (const auto group = keys->FocusedGroup()) d["focus"] = {group->x, group->y};
    if (const auto button = keys->FocusedButton()) d["focusButton"] = *button;
  }
  return d;
}

std::string Driver::DumpLine() {
  return Dump().dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace gf
