#include "tools/RandomPlayer.h"

#include <cmath>
#include <ostream>
#include <sstream>

#include "app/Driver.h"
#include "app/Game.h"
#include "board/Cell.h"
#include "board/LevelController.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiSlider.h"

namespace gf {
namespace {

std::string Number(float value) {
  std::ostringstream text;
  text << std::round(value * 100) / 100;
  return text.str();
}

}  // namespace

RandomPlayer::RandomPlayer(Game& game, Driver& driver, uint64_t seed)
    : game_(game), driver_(driver), random_(seed) {}

bool RandomPlayer::Play(long frames, std::ostream& script, std::string& error) {
  script_ = &script;
  error_.clear();
  const Engine& engine = game_.GetEngine();
  const long end = static_cast<long>(engine.clock.frameCount) + frames;
  while (error_.empty() && static_cast<long>(engine.clock.frameCount) < end) {
    const int pick = random_.Range(0, 100);
    // Mostly taps on cells, so that levels are won and lost as well as left.
    if (pick < 45) TapCell();
    else if (pick < 52) Press();
    else if (pick < 57) Slide();
    else if (pick < 64) Drag();
    else if (pick < 69) Pinch();
    else if (pick < 73) Tap();
    else if (pick < 74) Load();
    else if (pick < 76) Run("dump");
    else if (pick < 80) Run("wait " + Number(random_.Range(0.0f, 3.0f)));
    else Frames(random_.Range(1, 40));
  }
  error = error_;
  return error_.empty();
}

bool RandomPlayer::Run(const std::string& line) {
  if (!error_.empty()) return false;
  *script_ << line << '\n';
  ++lines_;
  std::ostringstream dumps;
  std::string error;
  if (!driver_.Execute(line, dumps, error))
    error_ = "line " + std::to_string(lines_) + " (" + line + "): " + error;
  return error_.empty();
}

bool RandomPlayer::Frames(int count) { return Run("frames " + std::to_string(count)); }

void RandomPlayer::TapCell() {
  const LevelController* board = LevelController::instance;
  std::vector<Vec2i> cells;
  if (board)
    for (int x = 0; x < board->width; ++x)
      for (int y = 0; y < board->height; ++y)
        if (board->GetCell({x, y})) cells.push_back({x, y});
  if (cells.empty()) return void(Frames(1));
  const Vec2i cell = cells[static_cast<std::size_t>(random_.Range(0, static_cast<int>(cells.size())))];
  Run("tap-cell " + std::to_string(cell.x) + " " + std::to_string(cell.y));
}

void RandomPlayer::Press() {
  const std::vector<UiButtonInfo> buttons = game_.GetEngine().ui.PressableButtons();
  if (buttons.empty()) return void(Frames(1));
  // Half the time play on when the game offers it, so that play is not spent
  // mostly paused or on one level.
  if (random_.Range(0, 2) == 0)
    for (const UiButtonInfo& button : buttons)
      if (button.name == "next" || button.name == "resume") return void(Run("press " + button.name));
  Run("press " + buttons[static_cast<std::size_t>(random_.Range(0, static_cast<int>(buttons.size())))].name);
}

void RandomPlayer::Slide() {
  const UiSlider* slider = game_.ZoomSlider();
  if (!slider || !slider->IsActiveAndEnabled() || !slider->Interactable()) return void(Frames(1));
  // A little past either end too: the slider clamps what it is given.
  const float span = slider->MaxValue() - slider->MinValue();
  Run("slider " + Number(random_.Range(slider->MinValue() - span * 0.1f, slider->MaxValue() + span * 0.1f)));
}

Vec2 RandomPlayer::AnyPoint() {
  const Vec2 screen = game_.GetEngine().camera.screenSize;
  return {random_.Range(0.0f, screen.x), random_.Range(0.0f, screen.y)};
}

std::string RandomPlayer::Point(Vec2 p) const { return Number(p.x) + " " + Number(p.y); }

// One finger down, a few steps in one direction, then up (or, now and then,
// cancelled by the system).
void RandomPlayer::Drag() {
  Vec2 at = AnyPoint();
  const Vec2 step = {random_.Range(-80.0f, 80.0f), random_.Range(-80.0f, 80.0f)};
  Run("down 0 " + Point(at));
  Frames(random_.Range(1, 3));
  for (int i = random_.Range(1, 8); i > 0; --i) {
    at = at + step;
    Run("move 0 " + Point(at));
    Frames(random_.Range(1, 3));
  }
  Run(random_.Range(0, 10) == 0 ? "cancel 0" : "up 0");
  Frames(1);
}

// Two fingers about a point, moving apart or together, lifted one by one.
void RandomPlayer::Pinch() {
  const Vec2 centre = AnyPoint();
  float gap = random_.Range(40.0f, 400.0f);
  const float change = random_.Range(-40.0f, 40.0f);
  Run("down 0 " + Point(centre - Vec2{gap, 0}));
  Run("down 1 " + Point(centre + Vec2{gap, 0}));
  Frames(1);
  for (int i = random_.Range(2, 10); i > 0; --i) {
    gap = std::fabs(gap + change);
    Run("move 0 " + Point(centre - Vec2{gap, 0}));
    Run("move 1 " + Point(centre + Vec2{gap, 0}));
    Frames(random_.Range(1, 3));
  }
  Run("up 1");
  Frames(random_.Range(0, 2) + 1);
  Run("up 0");
  Frames(1);
}

void RandomPlayer::Tap() { Run("tap " + Point(AnyPoint())); }

// Any level, and now and then one past either end of the list.
void RandomPlayer::Load() {
  const int count = static_cast<int>(game_.Levels().levels.size());
  Run("load " + std::to_string(random_.Range(-1, count + 1)));
}

}  // namespace gf
