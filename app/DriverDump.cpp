/*
 * Gathers the running game's state and writes it out as one JSON object. Write is the entry point:
 * it registers each member under its key in a SortedObject, as a closure that later puts the value
 * into a JsonWriter, and the stream is filled when that object is written at the end. Small
 * members are built as json values first, while the cells and the events go straight to the
 * writer. The helpers read the game through its references and through the managers' shared
 * Instance pointers, and a manager that does not exist shows up as false, null, empty or a resting
 * default.
 */
#include "app/DriverDump.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <utility>

#include "app/Controls.h"
#include "app/JsonWriter.h"
#include "app/Game.h"
#include "board/Cell.h"
#include "daily/DailyLevel.h"
#include "daily/DailyScore.h"
#include "game/GameManager.h"
#include "game/HelpPage.h"
#include "game/LevelPicker.h"
#include "game/UIManager.h"
#include "hint/HintManager.h"
#include "history/PlayHistory.h"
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
  // Scales, rounds to a whole number and scales back: 1.23456 becomes 12345.6, then 12346, then
  // 1.2346.
  const double r = std::round(v * 10000.0) / 10000.0;
  // A tiny negative such as -0.00001 rounds to negative zero, which compares equal to 0 and is
  // replaced here, so the dump never shows "-0.0" for it.
  return r == 0 ? 0.0 : r;
}
json Round(Vec2 v) { return json::array({Round(v.x), Round(v.y)}); }

// A missing component counts as not shown, so callers may pass null.
bool IsShown(const Component* c) { return c && c->IsActiveAndEnabled(); }

// A removed cell's node rests in a slot once its first grain has arrived.
bool IsPlaced(const Cell& cell) {
  // Where the cell's node hangs in the scene decides this, not a flag on the cell: its direct
  // parent has to carry a SlotView.
  const SceneNode* parent = cell.Node().Parent();
  return parent && parent->GetComponent<SlotView>() != nullptr;
}

// The first match wins, so the order of the tests matters: a cell resting in a slot reads "placed"
// even if a movement flag is still set, and slow movement is told apart before the general test
// for moving.
const char* CellState(const Cell& cell) {
  if (IsPlaced(cell)) return "placed";
  if (cell.isSlowMoving) return "drifting";
  if (cell.IsMoving()) return "moving";
  return "idle";
}

}  // namespace

// Written member by member: on a big board the cells are most of the dump.
// Their keys go in the order nlohmann::json sorts its objects in.
void DriverDump::WriteCells(JsonWriter& out) {
  const Camera& camera = game_.GetEngine().camera;
  // Takes a Vec2 or a Vec3 and writes x and y; the z of a world or local position is dropped.
  const auto pair = [&out](auto v) {
    out.BeginArray();
    out.Number(Round(v.x));
    out.Number(Round(v.y));
    out.EndArray();
  };
  out.BeginArray();
  // Goes through the scene's components of all kinds and keeps the cells, so the array follows the
  // order in which the scene lists them.
  for (Component* c : game_.GetEngine().scene.CreationOrder()) {
    auto* cell = dynamic_cast<Cell*>(c);
    if (!cell) continue;
    const SceneNode& node = cell->Node();
    const Vec3 world = node.WorldPosition();
    out.BeginObject();
    // The keys are written straight out here, so a new one has to be put at its alphabetical place
    // by hand, for instance between "name" and "screen".
    out.Key("arrow").Bool(cell->ArrowActive());
    out.Key("colorId").Int(static_cast<int>(cell->ColorId()));
    out.Key("direction").Int(static_cast<int>(cell->MoveDirection()));
    out.Key("groupId").Int(cell->GetGroupId());
    out.Key("index").BeginArray();
    out.Int(cell->Index.x);
    out.Int(cell->Index.y);
    out.EndArray();
    out.Key("local");
    pair(node.LocalPosition());
    out.Key("name").String(node.Name());
    out.Key("screen");
    pair(camera.WorldToScreenPoint(world));
    out.Key("state").String(CellState(*cell));
    // Needs both a sprite and a node that is active along with its parents, so a symbol under a
    // hidden parent reads false.
    out.Key("symbol").Bool(cell->symbolSprite && cell->symbolSprite->Node().ActiveInHierarchy());
    out.Key("world");
    pair(world);
    out.EndObject();
  }
  out.EndArray();
}

namespace {

json DumpRect(Rect r) {
  // Centre first, then the full size, not corners: a 150 by 150 rectangle around (100, 200)
  // becomes [100, 200, 150, 150].
  return json::array({Round(r.center.x), Round(r.center.y), Round(r.size.x), Round(r.size.y)});
}

json DumpLayout(const Layout& layout) {
  const SafeArea& s = layout.safeArea;
  // The safe area's four insets go clockwise from the top: top, right, bottom, left.
  return {{"screen", Round(layout.screen)},
          {"safeArea", json::array({Round(s.top), Round(s.right), Round(s.bottom), Round(s.left)})},
          {"topBar", DumpRect(layout.topBar)},
          {"board", DumpRect(layout.board)},
          {"tray", DumpRect(layout.tray)}};
}

json DumpSlot(const SlotView& slot, bool withColor, const Camera& camera) {
  json s = {{"occupied", !slot.IsFree()}, {"closed", slot.IsClosed()}};
  // Slots of a form report their colour and symbol; the buffer's slots report whether they blink
  // instead.
  if (withColor) {
    s["colorId"] = static_cast<int>(slot.colorId);
    s["symbol"] = slot.symbolRenderer && slot.symbolRenderer->Node().ActiveInHierarchy();
  }
  else s["blinking"] = slot.IsBlinking();
  s["screen"] = Round(camera.WorldToScreenPoint(slot.Node().WorldPosition()));
  return s;
}

// Adds the four tray members even when there is no tray: two empty arrays, a queue of 0 and no
// blinking, so readers find the same keys either way.
void DumpTray(SortedObject& d, const Camera& camera) {
  json forms = json::array();
  json buffer = json::array();
  FormsManager* tray = FormsManager::Instance;
  if (tray) {
    for (const Ref<FormView>& ref : tray->activeForms) {
      const FormView* form = ref.Get();
      if (!form) continue;
      json slots = json::array();
      // Null slots are skipped without a placeholder, so a position in this array can differ from
      // the slot's index in the form.
      for (const auto& slot : form->slots)
        if (slot) slots.push_back(DumpSlot(*slot, true, camera));
      const Vec3 p = form->Node().LocalPosition();
      forms.push_back({{"x", Round(p.x)}, {"y", Round(p.y)}, {"slots", slots}});
    }
    for (const Ref<SlotView>& slot : tray->bufferSlots)
      if (slot) buffer.push_back(DumpSlot(*slot, false, camera));
  }
  const uint64_t queue = tray ? tray->formsQueue.size() : 0;
  const bool blinking = tray && tray->IsBufferBlinking();
  // The closures run after this function has returned, so they own their data: the arrays are
  // moved in and the plain values copied, never captured by reference.
  d.Add("forms", [forms = std::move(forms)](JsonWriter& out) { out.Json(forms); });
  d.Add("queue", [queue](JsonWriter& out) { out.Uint(queue); });
  d.Add("buffer", [buffer = std::move(buffer)](JsonWriter& out) { out.Json(buffer); });
  d.Add("bufferBlinking", [blinking](JsonWriter& out) { out.Bool(blinking); });
}

}  // namespace

json DriverDump::DumpShown() {
  GameManager& gm = game_.Manager();
  json shown = json::object();
  shown["hardLevel"] = gm.hardLevel && gm.hardLevel->ActiveInHierarchy();
  shown["restartButton"] = gm.restartButton && gm.restartButton->ActiveInHierarchy();
  UiSlider* slider = game_.ZoomSlider();
  shown["zoomSlider"] = IsShown(slider);

  // An unset reference counts as hidden, and so does a node whose parent is inactive.
  auto active = [](const Ref<SceneNode>& node) { return node && node->ActiveInHierarchy(); };
  const UIManager* windows = UIManager::Instance;
  shown["win"] = windows && active(windows->winWindow);
  shown["lose"] = windows && active(windows->loseWindow);
  // Reads back the "lose" value stored just above, so that line has to stay first: an unset key
  // would be null, and turning null into a bool throws. The note counts only while the lose window
  // shows.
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
  // Each step passes null on to the next, so a missing manager, a closed window or a window
  // without its page all end in the null returned below.
  const HelpPage* page = window && window->ActiveInHierarchy() ? window->GetComponent<HelpPage>() : nullptr;
  const UiScrollView* view = page ? page->credits.Get() : nullptr;
  if (!view) return nullptr;
  return {{"scroll", view->Scroll()}, {"maxScroll", view->MaxScroll()}};
}
}  // namespace

// The level picker while it shows: how far it has scrolled (layout pixels,
// of how far it can), which levels are in view, the line that says so, the
// scroll thumb's rectangle, and what a locked tile has just said.
json DriverDump::DumpPicker() {
  const UIManager* windows = UIManager::Instance;
  const SceneNode* window = windows ? windows->pickerWindow.Get() : nullptr;
  const LevelPicker* picker = window && window->ActiveInHierarchy() ? window->GetComponent<LevelPicker>() : nullptr;
  const UiScrollView* view = picker ? picker->scroll.Get() : nullptr;
  if (!view) return nullptr;
  // The first and last tile in view; they go out below as a two-number array.
  const auto [first, last] = picker->TilesInView();
  const Rect thumb = view->ThumbRect(view->ScreenRect());
  json d;
  d["scroll"] = view->Scroll();
  d["maxScroll"] = view->MaxScroll();
  d["inView"] = {first, last};
  d["place"] = picker->place ? picker->place->Text() : "";
  // The same order as DumpRect, centre then size, but without its rounding.
  d["thumb"] = {thumb.center.x, thumb.center.y, thumb.size.x, thumb.size.y};
  d["note"] = picker->Note();
  return d;
}

json DriverDump::DumpHint() {
  const HintManager* hint = HintManager::Instance;
  if (!hint) return nullptr;
  const HintManager::Answer& answer = hint->Current();
  switch (answer.kind) {
    // The doubled braces make an object with one key, so a reader can tell the kind of answer by
    // which key is there.
    case HintManager::AnswerKind::Cell: return {{"cell", json::array({answer.cell.x, answer.cell.y})}};
    case HintManager::AnswerKind::NoWin: return {{"noWin", true}};
    case HintManager::AnswerKind::NoHint: return {{"noHint", true}};
    // No current answer leaves the switch and gives null, the same as having no hint manager.
    case HintManager::AnswerKind::None: break;
  }
  return nullptr;
}

json DriverDump::DumpTutorial() {
  const TutorialManager* tutorial = TutorialManager::Instance;
  // Without a tutorial manager nothing holds back the player's taps, so canTap is true here while
  // active is false.
  if (!tutorial) return {{"active", false}, {"step", "None"}, {"canTap", true}};
  return {{"active", tutorial->tutorialActive},
          {"step", ToString(tutorial->currentStep)},
          {"canTap", tutorial->canTap}};
}

// The lines of every lesson window on screen, as the player reads them.
json DriverDump::DumpLessonWords() {
  json words = json::array();
  const TutorialManager* tutorial = TutorialManager::Instance;
  if (!tutorial) return words;
  // Walks pointers to the references, which avoids copying them into the list. The words come out
  // in this order of windows, first line before second, with nothing to mark which window a line
  // belongs to.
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

void DriverDump::WriteEvents(JsonWriter& out, const std::deque<Event>& events) {
  out.BeginArray();
  // Keeps the order of the queue; the three keys are already alphabetical.
  for (const Event& e : events) {
    out.BeginObject();
    out.Key("frame").Int(e.frame);
    out.Key("kind").String(e.kind);
    out.Key("name").String(e.name);
    out.EndObject();
  }
  out.EndArray();
}

// The dump goes out as it is written: its members are worked out when their
// turn comes, in the order of their keys, and nothing of it is kept.
void DriverDump::Write(std::ostream& stream, const std::deque<Event>& events, int64_t eventsDropped) {
  Engine& engine = game_.GetEngine();
  GameManager& gm = game_.Manager();
  JsonWriter out(stream);
  SortedObject d;
  // Wraps a json that has been worked out by the time of the call, so such a member shows the
  // state at its Add. Members given their own closure, such as the cells, are read when the object
  // is written.
  const auto value = [](json v) { return [v = std::move(v)](JsonWriter& w) { w.Json(v); }; };
  d.Add("frame", [&engine](JsonWriter& w) { w.Int(engine.clock.frameCount); });
  d.Add("time", value(Round(engine.clock.time)));
  d.Add("realtime", value(Round(engine.clock.realtime)));
  d.Add("timeScale", value(Round(engine.clock.timeScale)));
  d.Add("levelIndex", value(gm.LevelIndex()));
  d.Add("isGame", value(gm.IsGame()));
  d.Add("isPause", value(gm.IsPause()));
  d.Add("levelText", value(gm.LevelLabel()));
  // Only on a daily, so that the pack's dumps stay as they were.
  if (const std::optional<DailyDate>& daily = gm.Daily()) {
    const KeyValueStore& store = engine.Store();
    // The hash is 0 while no level data is loaded; best and streak are looked up in the store for
    // this daily's date.
    d.Add("daily", value({{"date", daily->Text()},
                          {"hash", gm.CurrentData() ? DailyLevel::Hash(*gm.CurrentData()) : 0},
                          {"best", DailyScore::Best(store, *daily)},
                          {"streak", DailyScore::Streak(store, *daily)}}));
  }
  d.Add("shown", value(DumpShown()));
  // Starts as an object so that no pressable buttons gives {} rather than null. Names are the
  // keys, so of two buttons sharing a name the later one stays.
  json buttons = json::object();
  for (const UiButtonInfo& b : engine.ui.PressableButtons())
    buttons[b.name] = DumpRect(b.rect);
  d.Add("buttons", value(std::move(buttons)));
  // The "map" key is left out when there is no touch controller or map root. Its scale is the x
  // scale alone.
  if (LevelTouchController* touch = game_.TouchController(); touch && touch->mapRoot) {
    const Vec3 p = touch->mapRoot->WorldPosition();
    d.Add("map", value({{"x", Round(p.x)}, {"y", Round(p.y)}, {"scale", Round(touch->mapRoot->LocalScale().x)}}));
  }
  if (UiSlider* slider = game_.ZoomSlider()) {
    json s = {{"value", Round(slider->Value())}, {"interactable", slider->Interactable()}};
    // Where the slider can be touched: its track, and its handle at either end.
    if (IsShown(slider)) {
      const Rect track = slider->ScreenRect();
      const Rect handle = slider->HandleRect(track);
      // The centre stays the track's. The width is the larger of the two and the height grows by
      // one handle, half at either end: a 40 by 720 track with a 72 by 72 handle gives 72 by 792,
      // reaching 36 past each end.
      s["rect"] = DumpRect({track.center, {std::max(track.size.x, handle.size.x), track.size.y + handle.size.y}});
    }
    d.Add("slider", value(std::move(s)));
  }
  d.Add("tutorial", value(DumpTutorial()));
  d.Add("lessonWords", value(DumpLessonWords()));
  d.Add("lang", value(TextTable::Shared().Language()));
  d.Add("mouse", value(engine.input.HasMouse()));
  d.Add("cells", [this](JsonWriter& w) { WriteCells(w); });
  DumpTray(d, engine.camera);
  // Holds the caller's queue by reference, which is enough because it is written before this
  // function returns.
  d.Add("events", [&events](JsonWriter& w) { WriteEvents(w, events); });
  // Only when the list was cut: how many events before the first one shown
  // were left out.
  if (eventsDropped > 0) d.Add("eventsDropped", value(eventsDropped));
  // Copies the whole key-value store; an empty one gives {} rather than null.
  json store = json::object();
  for (const auto& [key, stored] : engine.Store().All()) store[key] = stored;
  d.Add("store", value(std::move(store)));
  d.Add("layout", value(DumpLayout(game_.ScreenLayout())));
  d.Add("hint", value(DumpHint()));
  d.Add("stars", value(gm.Stars()));
  d.Add("undo", value(game_.History() ? game_.History()->Undos() : 0));
  // What "Copy replay" last put on the clipboard; there only once it has.
  if (!engine.copied.empty()) d.Add("copied", value(engine.copied));
  // The switch as the game reads it, stored or taken from the system.
  d.Add("reducedMotion", value(SettingsManager::ReducedMotion()));
  d.Add("help", value(DumpHelp()));
  d.Add("picker", value(DumpPicker()));
  // Both stay null without a Controls instance or when nothing of that kind has the focus;
  // otherwise they hold an [x, y] pair and the button that the controls report.
  json focus = nullptr;
  json focusButton = nullptr;
  if (const Controls* keys = Controls::Instance) {
    if (const auto group = keys->FocusedGroup()) focus = {group->x, group->y};
    if (const auto button = keys->FocusedButton()) focusButton = *button;
  }
  d.Add("focus", value(std::move(focus)));
  d.Add("focusButton", value(std::move(focusButton)));
  // The closures run here, so what they captured by reference, such as the engine and the events,
  // has to be alive until this call returns. A member added after it would be lost.
  d.Write(out);
}

}  // namespace gf
