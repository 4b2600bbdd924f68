#include "app/Announcer.h"

#include <charconv>
#include <initializer_list>
#include <map>
#include <string_view>
#include <utility>

#include "app/Game.h"
#include "board/Cell.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "game/UIManager.h"
#include "platform/Engine.h"
#include "platform/UiButton.h"
#include "platform/UiLabel.h"

namespace gf {
namespace {

// Stands in for the shared text lookup until it reaches this branch.
std::string Say(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string>> fill = {}) {
  static const std::map<std::string_view, std::string_view> english = {
      {"level.label", "Level {level}"},
      {"win.title", "Well done!"},
      {"win.message", "Every form filled!"},
      {"lose.out_of_room.title", "Out of room!"},
      {"lose.out_of_room.message", "The tray is full."},
      {"lose.no_moves.title", "No moves left"},
      {"lose.no_moves.message", "Every tile is blocked."},
      {"ending.title", "All done!"},
      {"ending.message", "Every level of the pack is won."},
      {"nowin.title", "No way through"},
      {"nowin.message", "No win is left from here."},
      {"hint.none", "No hint right now"},
      {"a11y.canvas", "Grainfall: the board of tiles and the tray of forms"},
      {"a11y.hint.tap", "Hint: tap the {colour} group moving {direction}"},
      {"a11y.button.pause", "Pause"},
      {"a11y.button.hint", "Hint"},
      {"a11y.direction.up", "up"},
      {"a11y.direction.down", "down"},
      {"a11y.direction.left", "left"},
      {"a11y.direction.right", "right"},
      {"a11y.colour.0", "white"},
      {"a11y.colour.1", "blue"},
      {"a11y.colour.2", "red"},
      {"a11y.colour.3", "yellow"},
      {"a11y.colour.4", "green"},
      {"a11y.colour.5", "purple"},
      {"a11y.colour.6", "pink"},
      {"a11y.colour.7", "orange"},
      {"a11y.colour.8", "grey"},
      {"a11y.colour.9", "cream"},
      {"a11y.colour.10", "black"},
      {"a11y.colour.11", "brown"},
      {"a11y.colour.12", "beige"},
      {"a11y.colour.1000", "white"},
  };
  const auto found = english.find(key);
  std::string text(found == english.end() ? key : found->second);
  for (const auto& [name, value] : fill) {
    const std::string place = "{" + std::string(name) + "}";
    if (const auto at = text.find(place); at != std::string::npos) text.replace(at, place.size(), value);
  }
  return text;
}

bool Known(std::string_view key) { return Say(key) != key; }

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
  if (!cell) return Say("hint.none");
  const std::string colourKey = "a11y.colour." + std::to_string(static_cast<int>(cell->ColorId()));
  const std::string colour = Known(colourKey) ? Say(colourKey) : std::string();
  return Say("a11y.hint.tap", {{"colour", colour}, {"direction", Say(DirectionKey(cell->MoveDirection()))}});
}

std::string HintWords(const HintManager::Answer& answer) {
  switch (answer.kind) {
    case HintManager::AnswerKind::Cell: return HintTapWords(answer.cell);
    case HintManager::AnswerKind::NoWin: return Say("nowin.title") + ". " + Say("nowin.message");
    case HintManager::AnswerKind::NoHint: return Say("hint.none");
    case HintManager::AnswerKind::None: break;
  }
  return {};
}

// A button's words: those written on it, else the name of its icon.
std::string LabelOf(const UiButton& button) {
  const std::string& name = button.Name();
  int level = 0;
  if (name.starts_with("level-") &&
      std::from_chars(name.data() + 6, name.data() + name.size(), level).ec == std::errc())
    return LevelLabelText(level);
  const SceneNode& node = button.Node();
  for (size_t i = 0; i < node.ChildCount(); ++i)
    if (const UiLabel* label = node.Child(i).GetComponent<UiLabel>(); label && !label->Text().empty())
      return label->Text();
  const std::string key = "a11y.button." + name;
  return Known(key) ? Say(key) : name;
}

}  // namespace

std::string Announcer::Next(const Game& game) {
  GameManager& manager = game.Manager();
  std::string line;
  if (LevelController* board = manager.CurrentLevel(); board != board_.Get() || (!board && boardSeen_)) {
    board_ = board;
    boardSeen_ = board != nullptr;
    win_ = lose_ = ending_ = false;
    hint_ = HintManager::AnswerKind::None;
    if (board) Add(line, manager.LevelLabel());
  }

  const UIManager* windows = UIManager::Instance;
  const bool win = windows && Shown(windows->winWindow);
  if (win && !win_) Add(line, Say("win.title") + " " + Say("win.message"));
  win_ = win;
  const bool ending = windows && Shown(windows->endingWindow);
  if (ending && !ending_) Add(line, Say("ending.title") + " " + Say("ending.message"));
  ending_ = ending;
  const bool lose = windows && Shown(windows->loseWindow);
  if (lose && !lose_) {
    Add(line, Shown(windows->noMovesNote) ? Say("lose.no_moves.title") + ". " + Say("lose.no_moves.message")
                                          : Say("lose.out_of_room.title") + " " + Say("lose.out_of_room.message"));
  }
  lose_ = lose;

  if (const HintManager* hint = HintManager::Instance) {
    const HintManager::Answer& answer = hint->Current();
    const bool changed = answer.kind != hint_ || (answer.kind == HintManager::AnswerKind::Cell && !(answer.cell == hintCell_));
    if (changed && answer.kind != HintManager::AnswerKind::None) Add(line, HintWords(answer));
    hint_ = answer.kind;
    hintCell_ = answer.cell;
  }
  return line;
}

std::vector<SpokenButton> Announcer::Buttons(Game& game) {
  std::vector<SpokenButton> buttons;
  for (const UiButtonInfo& info : game.GetEngine().ui.PressableButtons())
    if (const UiButton* button = info.button.Get()) buttons.push_back({info.name, LabelOf(*button)});
  return buttons;
}

std::string Announcer::CanvasName() { return Say("a11y.canvas"); }

}  // namespace gf
