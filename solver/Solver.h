// The search for the fewest taps that win a level: A* over the states the
// solver's model reaches, one candidate tap per group, mirror images and
// states already seen pruned, bounded in taps, in states and in bytes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "solver/SolverModel.h"

namespace gf {

struct SolverLimits {
  int maxTaps = 200;
  int maxStates = 200000;
  // Above 1 the search trusts its estimate more than the taps made so far:
  // it finds a win sooner, not always the shortest.
  int estimateWeight = 1;
  // Added to the estimate per cell waiting in the buffer: steers a greedy
  // search away from lines that fill the buffer up. 0 keeps the fewest taps.
  int bufferWeight = 0;
  // The most the search may hold, in bytes; 0 leaves it unbounded. Past it
  // the least promising waiting states are let go, so no win found then
  // proves nothing.
  std::size_t maxBytes = 0;
};

// The hint's search: any win will do, found fast, and lines that keep the
// buffer clear come first. Its bytes are bounded whatever the board.
inline constexpr SolverLimits kGreedyLimits{.maxTaps = 200,
                                            .maxStates = 60000,
                                            .estimateWeight = 3,
                                            .bufferWeight = 1,
                                            .maxBytes = std::size_t{16} << 20};

// How much one slice of a search may do. Work is counted in cells walked
// over, the same on every machine, so a slice bounded by work alone replays
// exactly; a deadline bounds it on the wall clock as well.
struct SearchBudget {
  long long work = 0;
  std::optional<std::chrono::steady_clock::time_point> deadline;
};

struct Solution {
  bool found = false;
  std::vector<int> taps;  // the tapped cell of each tap
  int states = 0;         // states taken from the open list
  // No win exists from the start: every state within reach was searched.
  bool exhausted = false;
  // The win is the fewest taps (the exact search found it), not merely one.
  bool fewest = false;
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

  // The fewest taps where the exact search finds them within its share of
  // the bounds; past that, the first win of the hint's greedy search within
  // the bounds. A large board is proven won in seconds this way, where the
  // exact search would run for hours.
  Solution FindWin(int firstTap = -1, const std::set<Edge>& forbidden = {}) const;
  Solution FindWinFrom(const ModelState& start, int firstTap = -1, const std::set<Edge>& forbidden = {}) const;
  // Any win from `start`, the fewest taps or not: the greedy search first,
  // which settles most states in about as many states as taps, then the
  // exact one within its share. For asking whether a win is left at all.
  Solution AnyWinFrom(const ModelState& start) const;
  // The greedy search's bound there, beyond a state a cell: a win it finds
  // at all it mostly finds at once.
  static constexpr int kQuickGreedyStates = 300;
  // The exact search's share: every state of the bound on a small board,
  // fewer as the board grows, so that it spends about the same time.
  static int ExactStates(int cells, int maxStates);

 private:
  const SolverModel& model_;
  SolverLimits limits_;
};

// A 64-bit hash of a state's key: states told apart without keeping keys
// that run to kilobytes on a large board.
std::uint64_t HashKey(const std::string& key);

// One search of the solver that can run a slice at a time: the game's hint
// spreads it over frames and finishes it when the player asks.
class SolverSearch final {
 public:
  SolverSearch(const SolverModel& model, SolverLimits limits, const ModelState& start, int firstTap = -1,
               std::set<Solver::Edge> forbidden = {});
  ~SolverSearch();
  SolverSearch(const SolverSearch&) = delete;
  SolverSearch& operator=(const SolverSearch&) = delete;

  // Takes at most `states` more states from the open list; true once the
  // search has ended, with a win or without.
  bool Run(int states);
  // Searches on until the budget is spent, one tap at a time, and takes
  // what it spent off the budget's work; true once the search has ended.
  bool Run(SearchBudget& budget);
  bool Done() const { return done_; }
  const Solution& Result() const { return solution_; }
  // What the search holds now, as it counts it against maxBytes.
  std::size_t Bytes() const;

  // The work of a tap that moves its group.
  long long WorkPerTap() const;

 private:
  struct Open;
  // Takes the next state from the open list; false when there is none to
  // take (the search may have ended).
  bool TakeNext();
  // Plays the next candidate tap of the state being expanded; false when
  // it went no further than the slide (blocked, lost, or left out).
  bool TryNextTap();
  void Push(ModelState state, int parent, int tap, int g);
  void Finish();

  const SolverModel& model_;
  SolverLimits limits_;
  int firstTap_;
  std::set<Solver::Edge> forbidden_;
  std::unique_ptr<Open> open_;  // let go once the search ends
  Solution solution_;
  bool done_ = false;
  bool cutByTaps_ = false;
  bool cutByStates_ = false;
  bool cutByBytes_ = false;
  int refusedForTiming_ = 0;
};

}  // namespace gf
