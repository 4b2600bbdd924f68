// How hard a level plays, measured on the solver's model by a ladder of
// players, each a little wiser than the one before: one who taps at random,
// one who taps what a form takes whole, one who then settles for a part,
// one who looks two taps ahead, and the solver itself; and how many first
// taps still leave a win.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "solver/Solver.h"
#include "solver/SolverModel.h"

namespace gf {

enum class Player : std::uint8_t { Random, Greedy, GreedyPartial, Planner, Solver };
constexpr int kPlayers = 5;
constexpr std::array<Player, kPlayers> kLadder = {Player::Random, Player::Greedy, Player::GreedyPartial,
                                                  Player::Planner, Player::Solver};

// The names `rate` prints and `generate --player` takes.
std::string_view PlayerName(Player player);
std::optional<Player> PlayerNamed(std::string_view name);

struct RatingOptions {
  int rollouts = 300;        // per player
  std::uint64_t seed = 1;
  int firstTap = -1;         // the only cell the first tap may take, or -1
  SolverLimits limits;
  bool solve = true;         // false: the win shares alone
  // The players whose games are played; the others show no wins.
  std::array<bool, kPlayers> players = {true, true, true, true, true};
  bool countFirstTaps = false;  // the first taps that keep a solver win
  bool quick = false;           // also play every game at the quick pace
};

struct Rating {
  int rollouts = 0;
  std::array<int, kPlayers> wins{};
  // Games that reached a moment whose outcome hangs on the sand's flight
  // time; counted as not won, so the shares are the least the players win.
  std::array<int, kPlayers> undecidedBy{};
  int undecided = 0;  // of the random and the greedy player together
  // The same games at the quick pace (with `quick`): each tap as soon as
  // nothing on the board moves.
  // Each game is played once for each of a few flight times of the sand,
  // which the quick pace hangs on; `quickGames` counts them all.
  int quickGames = 0;
  std::array<int, kPlayers> quickWins{};
  std::array<int, kPlayers> quickUndecided{};
  bool solved = false;
  bool fewest = false;  // the taps are the fewest, not only a win the greedy search found
  int taps = 0;
  int states = 0;
  int midBoardStops = 0;  // taps of the solution whose group stopped on the board
  // Of the random player's taps, those whose group stopped on the board.
  int randomTaps = 0;
  int randomStops = 0;
  // The different first taps (one a group) and, of them, those after which
  // the solver still wins; -1 when not counted.
  int firstTaps = -1;
  int winningFirstTaps = -1;

  double Share(Player p) const {
    return rollouts ? static_cast<double>(wins[static_cast<size_t>(p)]) / rollouts : 0;
  }
  // The most the player could win, were every undecided game a win.
  double Ceiling(Player p) const {
    const auto i = static_cast<size_t>(p);
    return rollouts ? static_cast<double>(wins[i] + undecidedBy[i]) / rollouts : 0;
  }
  double QuickShare(Player p) const {
    return quickGames ? static_cast<double>(quickWins[static_cast<size_t>(p)]) / quickGames : 0;
  }
  double QuickCeiling(Player p) const {
    const auto i = static_cast<size_t>(p);
    return quickGames ? static_cast<double>(quickWins[i] + quickUndecided[i]) / quickGames : 0;
  }
  double RandomShare() const { return Share(Player::Random); }
  double GreedyShare() const { return Share(Player::Greedy); }
  double GreedyCeiling() const { return Ceiling(Player::Greedy); }
  // 0 when both players always win, 1 when neither ever does.
  double Difficulty() const { return 1 - (RandomShare() + GreedyShare()) / 2; }
  double StopShare() const { return randomTaps ? static_cast<double>(randomStops) / randomTaps : 0; }
};

class LevelRater final {
 public:
  explicit LevelRater(const SolverModel& model) : model_(model) {}

  Rating Rate(const RatingOptions& options) const;
  // The solver's part of a rating, from the win `Solver::FindWin` gave.
  void AddSolution(Rating& rating, const Solution& solution, const RatingOptions& options) const;

  // One game to the end.
  struct RolloutResult {
    bool won = false;
    bool undecided = false;  // it ended on a moment the model cannot predict
    int taps = 0;
    int stops = 0;  // taps whose group stopped on the board
    std::vector<int> tapped;  // the cell of each tap
  };
  // The solver is no rollout: it plays its own line (see Rate).
  RolloutResult Rollout(Player player, std::uint64_t seed, int firstTap) const;
  // The same player at the quick pace, the sand taking `flight` seconds.
  RolloutResult QuickRollout(Player player, std::uint64_t seed, int firstTap, float flight) const;
  // The flight times the quick pace is rated at, over the range measured.
  static constexpr std::array<float, 4> kQuickFlights = {1.0f, 1.8f, 2.6f, 3.4f};

  // One cell of every group that a tap would set moving now; with `sizes`,
  // each one's cell count.
  std::vector<int> MovableGroups(const ModelState& state, std::vector<int>* sizes = nullptr) const;

  // The first taps (one cell a group) after which the solver still finds a
  // win within `limits`, of all the first taps a player may make.
  struct FirstTaps {
    int tried = 0;
    int winning = 0;
  };
  // Stops counting once `enough` are found (0: counts them all).
  FirstTaps CountWinningFirstTaps(int firstTap, const SolverLimits& limits, int enough = 0) const;

 private:
  const SolverModel& model_;
};

}  // namespace gf
