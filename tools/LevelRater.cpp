#include "tools/LevelRater.h"

#include "tools/SeededRandom.h"

namespace gf {

std::vector<int> LevelRater::MovableGroups(const ModelState& state, std::vector<int>* movableSizes) const {
  // Every group's members, then the one rule of a tap: a group moves unless
  // a cell of another group stands right ahead of one of its members.
  thread_local std::vector<int> groupAt, sizes, members;  // scratch kept between taps
  groupAt.assign(static_cast<size_t>(model_.LaneArea()), -1);
  sizes.clear();
  const std::vector<int> reps = model_.Groups(state, &sizes, &members);
  for (size_t g = 0, at = 0; g < reps.size(); at += static_cast<size_t>(sizes[g]), ++g)
    for (size_t k = at; k < at + static_cast<size_t>(sizes[g]); ++k) {
      const Vec2i p = state.position[static_cast<size_t>(members[k])];
      groupAt[static_cast<size_t>(model_.LanePlace(p))] = static_cast<int>(g);
    }
  std::vector<int> movable;
  if (movableSizes) movableSizes->clear();
  for (size_t g = 0, at = 0; g < reps.size(); at += static_cast<size_t>(sizes[g]), ++g) {
    const Vec2i step = GridStep(model_.DirectionOf(reps[g]));
    bool blocked = false;
    for (size_t k = at; k < at + static_cast<size_t>(sizes[g]) && !blocked; ++k) {
      const Vec2i next = state.position[static_cast<size_t>(members[k])] + step;
      if (!model_.InLanes(next)) continue;
      const int other = groupAt[static_cast<size_t>(model_.LanePlace(next))];
      if (other >= 0 && other != static_cast<int>(g)) blocked = true;
    }
    if (blocked) continue;
    movable.push_back(reps[g]);
    if (movableSizes) movableSizes->push_back(sizes[g]);
  }
  return movable;
}

// The shown forms have room for the whole group.
bool LevelRater::Fits(const ModelState& state, int cell, int groupSize) const {
  const auto color = static_cast<size_t>(model_.ColorOf(cell));
  int room = 0;
  for (const ModelForm& f : state.shown) room += f.free[color];
  return room >= groupSize;
}

LevelRater::RolloutResult LevelRater::Rollout(Player player, std::uint64_t seed, int firstTap) const {
  SeededRandom random(seed);
  ModelState state = model_.Start();
  RolloutResult result;
  std::vector<int> sizes;
  for (int tap = 0; state.outcome == ModelState::Outcome::Playing; ++tap) {
    std::vector<int> choices;
    if (tap == 0 && firstTap >= 0) {
      choices.push_back(firstTap);
    } else {
      choices = MovableGroups(state, &sizes);
      if (choices.empty()) return result;  // stalled: nothing can ever move again
      if (player == Player::Greedy) {
        std::vector<int> fitting;
        for (size_t i = 0; i < choices.size(); ++i)
          if (Fits(state, choices[i], sizes[i])) fitting.push_back(choices[i]);
        if (!fitting.empty()) choices.swap(fitting);
      }
    }
    const int cell = random.Pick(choices);
    TapOutcome next = model_.Tap(state, cell);
    const size_t groupSize = next.groupSize;
    if (!next.moved) return result;
    ++result.taps;
    if (next.exits.size() < groupSize) ++result.stops;
    state = std::move(next.after);
  }
  result.undecided = state.outcome == ModelState::Outcome::Lost && state.why.rfind("timing:", 0) == 0;
  result.won = state.outcome == ModelState::Outcome::Won;
  return result;
}

Rating LevelRater::Rate(const RatingOptions& options) const {
  Rating rating;
  rating.rollouts = options.rollouts;
  for (int i = 0; i < options.rollouts; ++i) {
    const auto n = static_cast<std::uint64_t>(i);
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
  AddSolution(rating, Solver(model_, options.limits).FindWin(options.firstTap));
  return rating;
}

void LevelRater::AddSolution(Rating& rating, const Solution& solution) const {
  rating.solved = solution.found;
  rating.fewest = solution.fewest;
  rating.states = solution.states;
  rating.taps = static_cast<int>(solution.taps.size());
  ModelState state = model_.Start();
  for (int cell : solution.taps) {
    const size_t groupSize = model_.Group(state, cell).size();
    TapOutcome t = model_.Tap(state, cell);
    if (t.distance > 0 && t.exits.size() < groupSize) ++rating.midBoardStops;
    state = std::move(t.after);
  }
}

}  // namespace gf
