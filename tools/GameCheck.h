// Plays a solver's taps on the real game, headless and in-process, the way
// the driver would: the tutorial's first steps, the intro, each tap (panning
// first when the cell is off screen), the wait until everything has settled,
// and the wait for the win window. Each step is compared with the model's
// prediction, and the driver script that did all this is kept.
#pragma once

#include <string>
#include <vector>

#include "solver/SolverModel.h"

namespace gf {

struct GameCheckResult {
  bool won = false;
  // What went wrong, and after which tap (-1: before the first).
  std::string failure;
  int failedTap = -1;
  // The driver script that replays the run from the first frame.
  std::vector<std::string> script;
};

// A level played by a player who only ever taps where the hint points.
struct HintRunResult {
  bool won = false;
  std::string failure;
  int hints = 0;
  // The longest press of the hint button, from the touch to the answer
  // (two frames of the game around the search), in milliseconds.
  double worstMs = 0;
  // Each press on the board at rest, to its answer: in the game's frames
  // and in wall-clock milliseconds.
  std::vector<int> pressFrames;
  std::vector<double> pressMs;
  std::vector<std::string> script;
};

// Any line of taps played on the game to its end, each tap checked against
// the model: how the game ended it.
struct PlayOutResult {
  enum class Outcome { Won, Lost, Playing };
  Outcome outcome = Outcome::Playing;
  // Where the game and the model parted, or why the taps could not be made.
  std::string failure;
};

class GameCheck final {
 public:
  // `levelsPath`: the level list the game plays; `levelIndex`: the level in it.
  static GameCheckResult Play(const std::string& levelsPath, int levelIndex, const SolverModel& model,
                              const std::vector<int>& taps);

  // The same on the daily level of `date` (YYYY-MM-DD), opened over the
  // pack at `levelsPath` as the player opens it.
  static GameCheckResult PlayDaily(const std::string& levelsPath, const std::string& date, const SolverModel& model,
                                   const std::vector<int>& taps);

  // Plays the taps, each once everything has settled, and says how the
  // game stands after the last (or after the tap that ended it).
  // With `quick`, each tap comes as soon as nothing on the board moves,
  // while sand still flies and forms are replaced.
  static PlayOutResult PlayOut(const std::string& levelsPath, int levelIndex, const SolverModel& model,
                               const std::vector<int>& taps, bool quick = false);

  // Plays the level pressing the hint button whenever it is offered and
  // tapping the cell it points at, until the level is won or lost.
  static HintRunResult PlayByHints(const std::string& levelsPath, int levelIndex);

  // The driver's frame time, at which the scripts are made and replayed.
  static constexpr float kFrameTime = 1.0f / 60.0f;
  // Waits are whole tenths of a second, so that a script reads well and
  // replays the same frames.
  static constexpr int kFramesPerTenth = 6;
  // The longest the game may take to settle after a tap.
  static constexpr float kMaxSettle = 30;

 private:
  static GameCheckResult PlayOn(const std::string& levelsPath, int levelIndex, const std::string& daily,
                                const SolverModel& model, const std::vector<int>& taps);
};

}  // namespace gf
