// How hard a level plays, measured on the solver's model: the share of
// seeded rollouts won by a player who taps any group that can move, and by
// one who first taps groups whose colour the shown forms can take whole;
// and the solver's fewest taps and the states it searched for them.
#pragma once

#include <cstdint>
#include <vector>

#include "solver/Solver.h"
#include "solver/SolverModel.h"

namespace gf {

struct RatingOptions {
  int rollouts = 300;        // per player
  std::uint64_t seed = 1;
  int firstTap = -1;         // the only cell the first tap may take, or -1
  SolverLimits limits;
  bool solve = true;         // false: the win shares alone
};

struct Rating {
  int rollouts = 0;
  int randomWins = 0;
  int greedyWins = 0;
  // Rollouts that reached a moment whose outcome hangs on the sand's flight
  // time; counted as not won, so the shares are the least the players win.
  int undecided = 0;
  int greedyUndecided = 0;
  bool solved = false;
  bool fewest = false;  // the taps are the fewest, not only a win the greedy search found
  int taps = 0;
  int states = 0;
  int midBoardStops = 0;  // taps of the solution whose group stopped on the board
  // Of the random player's taps, those whose group stopped on the board.
  int randomTaps = 0;
  int randomStops = 0;

  double RandomShare() const { return rollouts ? static_cast<double>(randomWins) / rollouts : 0; }
  double GreedyShare() const { return rollouts ? static_cast<double>(greedyWins) / rollouts : 0; }
  // 0 when both players always win, 1 when neither ever does.
  // The most the greedy player could win, were every undecided game a win.
  double GreedyCeiling() const {
    return rollouts ? static_cast<double>(greedyWins + greedyUndecided) / rollouts : 0;
  }
  double Difficulty() const { return 1 - (RandomShare() + GreedyShare()) / 2; }
  double StopShare() const { return randomTaps ? static_cast<double>(randomStops) / randomTaps : 0; }
};

class LevelRater final {
 public:
  enum class Player { Random, Greedy };

  explicit LevelRater(const SolverModel& model) : model_(model) {}

  Rating Rate(const RatingOptions& options) const;
  // The solver's part of a rating, from the win `Solver::FindWin` gave.
  void AddSolution(Rating& rating, const Solution& solution) const;

  // One game to the end.
  struct RolloutResult {
    bool won = false;
    bool undecided = false;  // it ended on a moment the model cannot predict
    int taps = 0;
    int stops = 0;  // taps whose group stopped on the board
  };
  RolloutResult Rollout(Player player, std::uint64_t seed, int firstTap) const;

  // One cell of every group that a tap would set moving now; with `sizes`,
  // each one's cell count.
  std::vector<int> MovableGroups(const ModelState& state, std::vector<int>* sizes = nullptr) const;

 private:
  bool Fits(const ModelState& state, int cell, int groupSize) const;

  const SolverModel& model_;
};

}  // namespace gf
