// What a screen reader is told as the game goes: a level loaded, a win, a
// loss (and when no moves are left), the pack's end, the hint's answer in words; and the
// buttons a tap would press now, by the names a player reads on them, and
// the one the keyboard's focus moves to.
#pragma once

#include <string>
#include <vector>

#include "hint/HintManager.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gf {

class Game;
class LevelController;

struct SpokenButton {
  std::string name;   // the button's own name, to press it by
  std::string label;  // what a player is told it is
};

class Announcer {
 public:
  // What has come about since the last call, as one line in the player's
  // language; empty when nothing has.
  std::string Next(Game& game);

  // Every button a tap would press now, in the order they are laid out.
  static std::vector<SpokenButton> Buttons(Game& game);
  // What the canvas is called: the game and what it holds.
  static std::string CanvasName();
  // The language the game speaks, as its code ("en").
  static std::string Language();

 private:
  void TellFocus(Game& game, std::string& line);

  Ref<LevelController> board_;
  bool boardSeen_ = false;
  bool win_ = false;
  bool lose_ = false;
  bool ending_ = false;
  HintManager::AnswerKind hint_ = HintManager::AnswerKind::None;
  Vec2i hintCell_;
  std::string focused_;
};

}  // namespace gf
