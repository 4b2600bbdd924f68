/*
 * Plays seeded games on the solver's model and counts how they end. Rate runs one random and one
 * greedy game per round through Rollout, which takes its open taps from MovableGroups, narrows
 * them with Fits for the greedy player and carries on from the state each tap returns. If asked to
 * solve, Rate then replays the solution to count its stops. No state is kept between calls.
 */
#include "tools/LevelRater.h"

#include "tools/SeededRandom.h"

namespace gf {

std::vector<int> LevelRater::MovableGroups(const ModelState& state) const {
  // Every group's members, then the one rule of a tap: a group moves unless
  // a cell of another group stands right ahead of one of its members.
  std::vector<int> groupAt(static_cast<size_t>(model_.LaneArea()), -1);
  // All groups are placed before one is tested, since a blocker may come later in the list than
  // the group it blocks.
  const std::vector<int> reps = model_.Groups(state);
  std::vector<std::vector<int>> members;
  members.reserve(reps.size());
  for (size_t g = 0; g < reps.size(); ++g) {
    members.push_back(model_.Group(state, reps[g]));
    for (int m : members.back()) {
      const Vec2i p = state.position[static_cast<size_t>(m)];
      groupAt[static_cast<size_t>(model_.LanePlace(p))] = static_cast<int>(g);
    }
  }
  std::vector<int> movable;
  for (size_t g = 0; g < reps.size(); ++g) {
    const Vec2i step = GridStep(model_.DirectionOf(reps[g]));
    bool blocked = false;
    for (int m : members[g]) {
      const Vec2i next = state.position[static_cast<size_t>(m)] + step;
      if (!model_.InLanes(next)) continue;
      const int other = groupAt[static_cast<size_t>(model_.LanePlace(next))];
      // Meeting its own group does not block a member: with two in line, only the front one can
      // find an obstacle.
      if (other >= 0 && other != static_cast<int>(g)) blocked = true;
    }
    if (!blocked) movable.push_back(reps[g]);
  }
  return movable;
}

// The shown forms have room for the whole group.
bool LevelRater::Fits(const ModelState& state, int cell, int groupSize) const {
  const auto color = static_cast<size_t>(model_.ColorOf(cell));
  // Room adds up over the forms: 2 free in one and 3 in another take a group of 5, but not one of
  // 6.
  int room = 0;
  for (const ModelForm& f : state.shown) room += f.free[color];
  return room >= groupSize;
}

LevelRater::RolloutResult LevelRater::Rollout(Player player, std::uint64_t seed, int firstTap) const {
  SeededRandom random(seed);
  ModelState state = model_.Start();
  RolloutResult result;
  for (int tap = 0; state.outcome == ModelState::Outcome::Playing; ++tap) {
    std::vector<int> choices;
    if (tap == 0 && firstTap >= 0) {
      // The forced tap skips the movable test; if it moves nothing, the game ends below as not
      // won.
      choices.push_back(firstTap);
    } else {
      choices = MovableGroups(state);
      if (choices.empty()) return result;  // stalled: nothing can ever move again
      if (player == Player::Greedy) {
        std::vector<int> fitting;
        for (int c : choices)
          if (Fits(state, c, static_cast<int>(model_.Group(state, c).size()))) fitting.push_back(c);
        // When no group fits, the greedy player chooses among all the movable ones.
        if (!fitting.empty()) choices.swap(fitting);
      }
    }
    const int cell = random.Pick(choices);
    const size_t groupSize = model_.Group(state, cell).size();
    TapOutcome next = model_.Tap(state, cell);
    if (!next.moved) return result;
    ++result.taps;
    if (next.exits.size() < groupSize) ++result.stops;
    state = std::move(next.after);
  }
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  result.undecided = state.outcome == ModelState::Outcome::Lost && state.why.rfind("timing:", 0) == 0;
  result.won = state.outcome == ModelState::Outcome::Won;
  return result;
}

Rating LevelRater::Rate(const RatingOptions& options) const {
  Rating rating;
  rating.rollouts = options.rollouts;
  for (int i = 0; i < options.rollouts; ++i) {
    const auto n = static_cast<std::uint64_t>(i);
    // Round n takes streams 2n and 2n + 1, so round 3 uses 6 and 7: the players never share a
    // stream, and more rollouts keep the earlier rounds' streams.
    const RolloutResult random = Rollout(Player::Random, SeededRandom::Stream(options.seed, 2 * n), options.firstTap);
    const RolloutResult greedy = Rollout(Player::Greedy, SeededRandom::Stream(options.seed, 2 * n + 1), options.firstTap);
    rating.randomWins += random.won;
    rating.greedyWins += greedy.won;
    rating.undecided += random.undecided + greedy.undecided;
    rating.greedyUndecided += greedy.undecided;
    rating.randomTaps += random.taps;
    rating.randomStops += random.stops;
  }
  if (!options.solve) return rating;
  const Solution solution = Solver(model_, options.limits).Solve(options.firstTap);
  rating.solved = solution.found;
  rating.states = solution.states;
  rating.taps = static_cast<int>(solution.taps.size());
  ModelState state = model_.Start();
  for (int cell : solution.taps) {
    const size_t groupSize = model_.Group(state, cell).size();
    TapOutcome t = model_.Tap(state, cell);
    // A group that travelled but left a cell behind counts, such as 3 cells of which 2 exit.
    if (t.distance > 0 && t.exits.size() < groupSize) ++rating.midBoardStops;
    state = std::move(t.after);
  }
  return rating;
}

}  // namespace gf
