/*
 * Searches best-first for a series of taps that wins. Run takes the most promising state from a
 * queue, stops if it is won, and otherwise queues the states its taps lead to, leaving out lost
 * ones, hopeless ones and those already reached in as few taps. Its progress lives in the search
 * object, so an unfinished search can continue in a later Run; SolveFrom does it all in one call.
 */
#include "solver/Solver.h"

#include <algorithm>
#include <limits>
#include <queue>
#include <unordered_map>

namespace gf {
namespace {

struct Node {
  // Emptied when the node is expanded; parent and tap stay, as the winning path is rebuilt from
  // them.
  ModelState state;
  int parent = -1;
  int tap = -1;
  int g = 0;
};

struct OpenEntry {
  int f = 0;
  int g = 0;
  int node = 0;
  // Fewest taps still needed first; among equals the deepest, which dives
  // toward a win when the lower bound is tight.
  bool operator<(const OpenEntry& o) const {
    // The priority queue puts the greatest entry on top, so "less" means worse here: f = 7 ranks
    // below f = 5, which is popped first. The last tie goes to the older node.
    if (f != o.f) return f > o.f;
    if (g != o.g) return g < o.g;
    return node > o.node;
  }
};

int Lowest(const std::vector<int>& group) { return *std::min_element(group.begin(), group.end()); }

int Buffered(const ModelState& state) {
  return static_cast<int>(std::count_if(state.buffer.begin(), state.buffer.end(), [](std::int8_t b) { return b != 0; }));
}

}  // namespace

struct SolverSearch::Open {
  std::vector<Node> nodes;
  std::priority_queue<OpenEntry> open;
  std::unordered_map<std::string, int> bestG;
};

SolverSearch::SolverSearch(const SolverModel& model, SolverLimits limits, const ModelState& start, int firstTap,
                           std::set<Solver::Edge> forbidden)
    : model_(model), limits_(limits), firstTap_(firstTap), forbidden_(std::move(forbidden)),
      open_(std::make_unique<Open>()) {
  const int h0 = model_.TapsStillNeeded(start);
  // A negative estimate means no win can be reached from the state.
  if (h0 < 0) {
    solution_.proof = "no solution: the board's cells cannot fill the forms";
    solution_.exhausted = true;
    done_ = true;
    return;
  }
  open_->nodes.push_back({start, -1, -1, 0});
  open_->bestG[model_.CanonicalKey(start)] = 0;
  open_->open.push({limits_.estimateWeight * h0 + limits_.bufferWeight * Buffered(start), 0, 0});
}

SolverSearch::~SolverSearch() = default;

bool SolverSearch::Run(int states) {
  std::vector<Node>& nodes = open_->nodes;
  std::priority_queue<OpenEntry>& open = open_->open;
  std::unordered_map<std::string, int>& bestG = open_->bestG;
  Solution& solution = solution_;
  // `states` limits this call alone, while maxStates limits all calls together.
  for (int taken = 0; !done_ && taken < states; ++taken) {
    if (open.empty()) {
      Finish();
      break;
    }
    const OpenEntry entry = open.top();
    open.pop();
    if (solution.states >= limits_.maxStates) {
      cutByStates_ = true;
      Finish();
      break;
    }
    ++solution.states;
    // Each node is popped once, so its state can be moved out to save memory. Holding it in a
    // local also matters because push_back below may reallocate nodes.
    const ModelState state = std::move(nodes[static_cast<size_t>(entry.node)].state);
    nodes[static_cast<size_t>(entry.node)].state = ModelState();
    if (state.outcome == ModelState::Outcome::Won) {
      solution.found = true;
      // Walks back to the start, whose parent is -1 and which has no tap to record, so the taps
      // come out last first.
      for (int n = entry.node; nodes[static_cast<size_t>(n)].parent >= 0; n = nodes[static_cast<size_t>(n)].parent)
        solution.taps.push_back(nodes[static_cast<size_t>(n)].tap);
      std::reverse(solution.taps.begin(), solution.taps.end());
      done_ = true;
      // Frees what nodes, open and bestG refer to, so the loop must be left without touching them
      // again.
      open_.reset();
      break;
    }
    if (entry.g >= limits_.maxTaps) {
      cutByTaps_ = true;
      continue;
    }
    std::vector<int> candidates;
    if (entry.node == 0 && firstTap_ >= 0)
      candidates.push_back(firstTap_);
    else
      candidates = model_.Groups(state);
    const std::string key = forbidden_.empty() ? std::string() : state.Key();
    for (int cell : candidates) {
      // An edge is the exact state key plus the group's lowest cell, so a tap on any cell of the
      // group matches the same entry.
      if (!forbidden_.empty() && forbidden_.count({key, Lowest(model_.Group(state, cell))})) continue;
      TapOutcome tap = model_.Tap(state, cell);
      if (!tap.moved) continue;
      if (tap.after.outcome == ModelState::Outcome::Lost) {
        if (tap.after.why.rfind("timing:", 0) == 0) ++refusedForTiming_;
        continue;
      }
      const int h = model_.TapsStillNeeded(tap.after);
      if (h < 0) continue;
      const int g = entry.g + 1;
      const std::string childKey = model_.CanonicalKey(tap.after);
      auto [it, fresh] = bestG.try_emplace(childKey, g);
      if (!fresh) {
        // A state first reached in 6 taps is queued again when found in 4, but a later path of 5
        // is dropped. The older queue entry is not removed.
        if (it->second <= g) continue;
        it->second = g;
      }
      nodes.push_back({std::move(tap.after), entry.node, cell, g});
      // With weights of 2 and 1, g = 3, h = 4 and two buffered entries give 3 + 8 + 2 = 13. Such
      // weights favour states near a win, so the first win found need not be the shortest.
      const int f = g + limits_.estimateWeight * h + limits_.bufferWeight * Buffered(nodes.back().state);
      open.push({f, g, static_cast<int>(nodes.size() - 1)});
    }
  }
  return done_;
}

void SolverSearch::Finish() {
  done_ = true;
  open_.reset();
  std::string proof;
  // Either limit may have hidden a win, so exhausted is set here only when neither was met.
  if (cutByTaps_ || cutByStates_)
    proof = "no solution within " + std::to_string(limits_.maxTaps) + " taps / " +
            std::to_string(limits_.maxStates) + " states (" + std::to_string(solution_.states) +
            " states searched)";
  else {
    solution_.exhausted = true;
    proof = "no solution: every reachable state searched (" + std::to_string(solution_.states) + " states)";
  }
  if (refusedForTiming_ > 0)
    proof += "; " + std::to_string(refusedForTiming_) +
             " taps left out because their outcome hangs on the sand's flight time";
  solution_.proof = proof;
}

Solution Solver::Solve(int firstTap, const std::set<Edge>& forbidden) const {
  return SolveFrom(model_.Start(), firstTap, forbidden);
}

Solution Solver::SolveFrom(const ModelState& start, int firstTap, const std::set<Edge>& forbidden) const {
  SolverSearch search(model_, limits_, start, firstTap, forbidden);
  // The budget is the largest int, so in practice a win, an empty queue or the limits end the
  // search.
  search.Run(std::numeric_limits<int>::max());
  return search.Result();
}

}  // namespace gf
