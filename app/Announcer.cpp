/*
 * Turns changes in the game into one line of speech by comparing the present state with what the
 * last call remembered. Next looks at the board, then the win, ending and lose windows, the hint
 * and last the keyboard's focus, adding words where something is new. Calling it updates that
 * memory, so a change is told to whichever caller asks first. Buttons shares the label lookup but
 * remembers nothing.
 */
#include "app/Announcer.h"

#include <charconv>
#include <string_view>

#include "app/Controls.h"
#include "app/Game.h"
#include "board/Cell.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiLabel.h"
#include "settings/TextTable.h"

namespace gf {
namespace {

// A key that the tables lack reads as itself.
bool Known(std::string_view key) { return Text(key) != key; }

const char* DirectionKey(MoveDirection direction) {
  switch (direction) {
    case MoveDirection::Up: return "a11y.direction.up";
    case MoveDirection::Down: return "a11y.direction.down";
    case MoveDirection::Left: return "a11y.direction.left";
    case MoveDirection::Right: return "a11y.direction.right";
  }
  return "a11y.direction.up";
}

bool Shown(const Ref<SceneNode>& node) { return node && node->ActiveInHierarchy(); }

void Add(std::string& line, const std::string& words) {
  if (!line.empty()) line += ' ';
  line += words;
}

// The group to tap, by its colour and the way its arrows point.
std::string HintTapWords(Vec2i index) {
  const LevelController* board = LevelController::instance;
  const Cell* cell = board ? board->GetCell(index) : nullptr;
  if (!cell) return Text("hint.none");
  // The colour's number ends the key: 3 gives "a11y.colour.3". A colour with no entry becomes an
  // empty string, so the raw key is not read out.
  const std::string colourKey = "a11y.colour." + std::to_string(static_cast<int>(cell->ColorId()));
  const std::string colour = Known(colourKey) ? Text(colourKey) : std::string();
  return Text("a11y.hint.tap", {{"colour", colour}, {"direction", Text(DirectionKey(cell->MoveDirection()))}});
}

std::string HintWords(const HintManager::Answer& answer) {
  switch (answer.kind) {
    case HintManager::AnswerKind::Cell: return HintTapWords(answer.cell);
    case HintManager::AnswerKind::NoWin: return Text("nowin.title") + ". " + Text("nowin.message");
    case HintManager::AnswerKind::NoHint: return Text("hint.none");
    case HintManager::AnswerKind::None: break;
  }
  return {};
}

// A button's words: those written on it, else the name of its icon.
std::string LabelOf(const UiButton& button) {
  const std::string& name = button.Name();
  int level = 0;
  // The parse starts past the six characters of the prefix, so "level-12" gives 12. A name with no
  // number there, such as "level-x", falls through to the child labels.
  if (name.starts_with("level-") &&
      std::from_chars(name.data() + 6, name.data() + name.size(), level).ec == std::errc())
    return LevelLabelText(level);
  const SceneNode& node = button.Node();
  // The first direct child with a non-empty label wins; labels nested deeper are not looked at.
  for (size_t i = 0; i < node.ChildCount(); ++i)
    if (const UiLabel* label = node.Child(i).GetComponent<UiLabel>(); label && !label->Text().empty())
      return label->Text();
  const std::string key = "a11y.button." + name;
  return Known(key) ? Text(key) : name;
}

}  // namespace

std::string Announcer::Next(Game& game) {
  GameManager& manager = game.Manager();
  std::string line;
  // With no board now and board_ reading null too, the pointers match; boardSeen_ still tells that
  // a board was there, so the reset runs once.
  if (LevelController* board = manager.CurrentLevel(); board != board_.Get() || (!board && boardSeen_)) {
    board_ = board;
    boardSeen_ = board != nullptr;
    // With these cleared, a window showing along with the new board counts as newly opened below.
    win_ = lose_ = ending_ = false;
    hint_ = HintManager::AnswerKind::None;
    if (board) Add(line, manager.LevelLabel());
  }

  const UIManager* windows = UIManager::Instance;
  const bool win = windows && Shown(windows->winWindow);
  if (win && !win_) Add(line, Text("win.title") + " " + Text("win.message"));
  // Stored on every call, so a window that stays up is told once, and one that closes and reopens
  // is told again.
  win_ = win;
  const bool ending = windows && Shown(windows->endingWindow);
  if (ending && !ending_) Add(line, Text("ending.title") + " " + Text("ending.message"));
  ending_ = ending;
  const bool lose = windows && Shown(windows->loseWindow);
  if (lose && !lose_) {
    Add(line, Shown(windows->noMovesNote) ? Text("lose.no_moves.title") + ". " + Text("lose.no_moves.message")
                                          : Text("lose.out_of_room.title") + " " + Text("lose.out_of_room.message"));
  }
  lose_ = lose;

  if (const HintManager* hint = HintManager::Instance) {
    const HintManager::Answer& answer = hint->Current();
    // The cell is compared just for a Cell answer, so a hint that moves to another group is told
    // although its kind is the same.
    const bool changed = answer.kind != hint_ || (answer.kind == HintManager::AnswerKind::Cell && !(answer.cell == hintCell_));
    if (changed && answer.kind != HintManager::AnswerKind::None) Add(line, HintWords(answer));
    // None is stored too, though it adds no words, so the same hint given again later is told
    // again.
    hint_ = answer.kind;
    hintCell_ = answer.cell;
  }
  TellFocus(game, line);
  return line;
}

// The button the keyboard's ring moves to is said by its name.
void Announcer::TellFocus(Game& game, std::string& line) {
  const Controls* controls = Controls::Instance;
  std::string focused = controls ? controls->FocusedButton().value_or("") : "";
  if (focused == focused_) return;
  // Stored before the lookup, so a button that is not found is not retried while the focus stays
  // on it.
  focused_ = std::move(focused);
  if (focused_.empty()) return;
  if (const UiButton* button = game.GetEngine().ui.FindPressableButton(focused_)) Add(line, LabelOf(*button));
}

std::vector<SpokenButton> Announcer::Buttons(Game& game) {
  std::vector<SpokenButton> buttons;
  for (const UiButtonInfo& info : game.GetEngine().ui.PressableButtons())
    if (const UiButton* button = info.button.Get()) buttons.push_back({info.name, LabelOf(*button)});
  return buttons;
}

std::string Announcer::CanvasName() { return Text("a11y.canvas"); }

std::string Announcer::Language() { return TextTable::Shared().Language(); }

}  // namespace gf
