#include "app/Controls.h"

#include <algorithm>
#include <unordered_set>

#include "board/Cell.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "input/LevelTouchController.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFocusRing.h"

namespace gf {
namespace {

// The ring's thickness on a tile of this many pixels, and around a button.
float BarWidth(float tilePixels) { return std::clamp(tilePixels * 0.1f, 4.0f, 12.0f); }
constexpr float kButtonBar = 8;
constexpr float kButtonGap = 6;

void Press(UiButton& button) {
  if (!button.Interactable()) return;
  // A copy: the action may destroy the button.
  const UiButton::Action action = button.GetAction();
  if (action) action();
}

bool IsShown(const Ref<SceneNode>& node) { return node && node->ActiveInHierarchy(); }

bool PickerShown() {
  const UIManager* windows = UIManager::Instance;
  return windows && IsShown(windows->pickerWindow);
}

// One bit a window, for telling when one opens or closes.
unsigned WindowsShown() {
  const UIManager* windows = UIManager::Instance;
  if (!windows) return 0;
  unsigned shown = 0, bit = 1;
  for (const Ref<SceneNode>* window : {&windows->winWindow, &windows->loseWindow, &windows->pauseWindow,
                                       &windows->pickerWindow, &windows->endingWindow,
                                       &windows->helpWindow}) {
    if (IsShown(*window)) shown |= bit;
    bit <<= 1;
  }
  return shown;
}

bool AnyWindowShown() { return WindowsShown() != 0; }

}  // namespace

bool BoardTakesKeys() {
  const GameManager* game = GameManager::Instance;
  return game && game->IsGame() && !game->IsPause() && LevelController::instance && !AnyWindowShown();
}

void Controls::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void Controls::DrawRingsOn(UiFocusRing& ring) {
  Ref<Controls> self(this);
  ring.SetBars([self] { return self ? self->RingBars() : std::vector<Rect>{}; });
}

// ---- Keys ----

void Controls::Update() {
  Engine& engine = Engine::Get();
  // A pointer player never sees the keyboard's rings.
  for (const Touch& touch : engine.input.Touches())
    if (touch.phase == TouchPhase::Began) {
      board_.Clear();
      button_ = nullptr;
      keysInUse_ = false;
    }
  for (const KeyPress& key : engine.input.Keys()) {
    keysInUse_ = true;
    OnKey(key);
  }
}

void Controls::OnKey(KeyPress key) {
  switch (key.key) {
    case Key::Escape:
      // Escape closes the help page first, back to the pause window under it.
      if (UIManager* windows = UIManager::Instance; windows && windows->IsHelpOpen())
        windows->CloseHelp();
      else
        PressPauseOrResume(Engine::Get());
      break;
    case Key::Tab: StepButton(1); break;
    case Key::Return:
    case Key::Space: OnPressKey(); break;
    case Key::Left: OnArrow({-1, 0}, false); break;
    case Key::Right: OnArrow({1, 0}, false); break;
    case Key::Up: OnArrow({0, 1}, true); break;
    case Key::Down: OnArrow({0, -1}, true); break;
    case Key::Plus:
    case Key::Minus:
      if (GameManager* game = GameManager::Instance; game && game->levelTouchController)
        game->levelTouchController->ZoomStep(key.key == Key::Plus ? 1.0f : -1.0f);
      break;
    case Key::Letter:
      // The letters press the top bar's buttons, where they can be pressed.
      if (key.letter == 'h' || key.letter == 'u')
        if (UiButton* button = Engine::Get().ui.FindPressableButton(key.letter == 'h' ? "hint" : "undo"))
          Press(*button);
      break;
  }
}

// On the board the arrows walk its groups; over a window they walk its
// buttons, save Up and Down, which scroll the level picker.
void Controls::OnArrow(Vec2 direction, bool scrollsPicker) {
  if (BoardTakesKeys()) {
    button_ = nullptr;
    LevelController& board = *LevelController::instance;
    if (board_.IsPlaced())
      board_.Step(board, direction);
    else
      board_.Place(board);
    return;
  }
  // Between levels, with no window up yet, there is nothing to walk.
  if (!AnyWindowShown() || (scrollsPicker && PickerShown())) return;
  StepButton(direction.x + direction.y > 0 ? 1 : -1);
}

// A focused button first; then the focused group; a first press only shows
// where the focus is.
void Controls::OnPressKey() {
  if (UiButton* button = FocusedButtonNow()) {
    Press(*button);
    return;
  }
  if (!BoardTakesKeys()) {
    if (AnyWindowShown()) StepButton(1);
    return;
  }
  if (!board_.IsPlaced()) {
    board_.Place(*LevelController::instance);
    return;
  }
  if (Cell* cell = board_.Focused()) cell->OnMouseTap();
}

void Controls::StepButton(int by) {
  const std::vector<UiButtonInfo> buttons = Engine::Get().ui.PressableButtons();
  if (buttons.empty()) {
    button_ = nullptr;
    return;
  }
  const int count = static_cast<int>(buttons.size());
  int at = -1;
  for (int i = 0; i < count; ++i)
    if (buttons[static_cast<size_t>(i)].button.Get() == button_.Get()) at = i;
  const int next = at < 0 ? (by > 0 ? 0 : count - 1) : ((at + by) % count + count) % count;
  button_ = buttons[static_cast<size_t>(next)].button;
}

UiButton* Controls::FocusedButtonNow() const {
  UiButton* button = button_.Get();
  if (!button) return nullptr;
  for (const UiButtonInfo& info : Engine::Get().ui.PressableButtons())
    if (info.button.Get() == button) return button;
  return nullptr;
}

void Controls::LateUpdate() {
  FollowWindows();
  if (board_.IsPlaced() && BoardTakesKeys()) board_.Keep(*LevelController::instance);
}

void Controls::FollowWindows() {
  const unsigned shown = WindowsShown();
  const bool opened = (shown & ~windowsShown_) != 0;
  windowsShown_ = shown;
  if (!keysInUse_) return;
  if (opened) {
    button_ = nullptr;
    StepButton(1);
  } else if (shown == 0 && !FocusedButtonNow()) {
    button_ = nullptr;
  }
}

// ---- What the dump and the screen show ----

std::optional<Vec2i> Controls::FocusedGroup() const {
  if (!BoardTakesKeys()) return std::nullopt;
  const Cell* cell = board_.Focused();
  if (!cell) return std::nullopt;
  return cell->Index;
}

std::optional<std::string> Controls::FocusedButton() const {
  const UiButton* button = FocusedButtonNow();
  if (!button) return std::nullopt;
  return button->Name();
}

std::vector<Rect> Controls::RingBars() const {
  std::vector<Rect> bars = BoardTakesKeys() ? GroupBars() : std::vector<Rect>{};
  if (const UiButton* button = FocusedButtonNow()) {
    Rect rect = button->ScreenRect();
    rect.size = rect.size + Vec2{2 * kButtonGap, 2 * kButtonGap};
    for (const Rect& bar : FrameBars(rect, kButtonBar)) bars.push_back(bar);
  }
  return bars;
}

// The group's outline: a bar along each side of a tile that no tile of the
// group shares, just outside it, so the tiles' colours and arrows stay clear.
std::vector<Rect> Controls::GroupBars() const {
  std::vector<Rect> bars;
  const std::vector<Cell*> group = board_.Group();
  if (group.empty()) return bars;
  const LevelController* board = LevelController::instance;
  std::unordered_set<const Cell*> members(group.begin(), group.end());
  const Camera& camera = Engine::Get().camera;
  for (const Cell* cell : group) {
    const SceneNode* parent = cell->Node().Parent();
    const float tile = camera.PixelsPerUnit() * (parent ? parent->WorldScale().x : 1.0f);
    const float width = BarWidth(tile);
    const Vec2 at = camera.WorldToScreenPoint(cell->Node().WorldPosition());
    const float reach = tile * 0.5f + width * 0.5f;
    const float length = tile + 2 * width;
    for (const Vec2i side : {Vec2i{0, 1}, Vec2i{0, -1}, Vec2i{-1, 0}, Vec2i{1, 0}}) {
      if (members.contains(board->GetCell(cell->Index + side))) continue;
      const Vec2 toward{static_cast<float>(side.x), static_cast<float>(side.y)};
      const Vec2 size = side.x == 0 ? Vec2{length, width} : Vec2{width, length};
      bars.push_back({at + toward * reach, size});
    }
  }
  return bars;
}

// ---- Pause ----

void PressPauseOrResume(Engine& engine) {
  for (const char* name : {"pause", "resume"})
    if (UiButton* button = engine.ui.FindPressableButton(name); button && button->GetAction()) {
      button->GetAction()();
      return;
    }
}

}  // namespace gf
