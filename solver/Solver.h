// The search for the fewest taps that win a level: A* over the states the
// solver's model reaches, one candidate tap per group, mirror images and
// states already seen pruned, bounded in taps and in states.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "solver/SolverModel.h"

namespace gf {

struct SolverLimits {
  int maxTaps = 120;
  int maxStates = 200000;
  // Above 1 the search trusts its estimate more than the taps made so far:
  // it finds a win sooner, not always the shortest.
  int estimateWeight = 1;
  // Added to the estimate per cell waiting in the buffer: steers a greedy
  // search away from lines that fill the buffer up. 0 keeps the fewest taps.
  int bufferWeight = 0;
};

struct Solution {
  bool found = false;
  std::vector<int> taps;  // the tapped cell of each tap
  int states = 0;         // states taken from the open list
  // No win exists from the start: every state within reach was searched.
  bool exhausted = false;
  // Without a solution: why none was found, with the bounds it holds within.
  std::string proof;
};

class Solver final {
 public:
  // A tap to leave out: (the state's key, the tapped group's first cell).
  using Edge = std::pair<std::string, int>;

  Solver(const SolverModel& model, SolverLimits limits) : model_(model), limits_(limits) {}

  // `firstTap`, when not -1, is the only cell the first tap may take (the
  // tutorial cell the board lets through while its step runs).
  Solution Solve(int firstTap = -1, const std::set<Edge>& forbidden = {}) const;
  // The same search from a state reached in play.
  Solution SolveFrom(const ModelState& start, int firstTap = -1, const std::set<Edge>& forbidden = {}) const;

 private:
  const SolverModel& model_;
  SolverLimits limits_;
};

}  // namespace gf
