// grainfall-author: the designer's command-line tool for boards and level
// lists. `grainfall-author COMMAND FILE [--level N] [options]`.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "solver/Solver.h"

namespace gf {

struct SolveReport {
  bool solved = false;
  int taps = 0;
  int states = 0;
  std::vector<std::string> script;  // the driver script, comments included
  std::string failure;              // the proof that none exists, or what went wrong
};

class AuthorTool final {
 public:
  // Exit codes.
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;   // invalid level, no solution, the game disagrees
  static constexpr int kBadInput = 2; // a bad file or command line

  // `args` without the program name. Results go to `out`, errors to `err`.
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

  // Solves one level of a list (or a lone board, index 0 of a list made for
  // it) and checks the solution on the game. `levelsPath` is the list the
  // game plays.
  static SolveReport SolveLevel(const std::string& levelsPath, int levelIndex, const LevelData& level,
                                SolverLimits limits, bool checkOnGame = true);

  static std::string Usage();
};

}  // namespace gf
