#include "tools/LevelRater.h"

#include <algorithm>
#include <limits>

#include "tools/SeededRandom.h"

namespace gf {
namespace {

constexpr std::array<std::string_view, kPlayers> kPlayerNames = {"random", "greedy", "greedy-partial", "planner",
                                                                 "solver"};

// The planner weighs only this many of its first taps two taps deep, the
// most promising at one tap: a large board has dozens of groups.
constexpr size_t kPlannerBeam = 6;

constexpr double kLost = -1e9;
constexpr double kWon = 1e9;

bool Playing(const ModelState& s) { return s.outcome == ModelState::Outcome::Playing; }

}  // namespace

std::string_view PlayerName(Player player) { return kPlayerNames[static_cast<size_t>(player)]; }

std::optional<Player> PlayerNamed(std::string_view name) {
  for (Player p : kLadder)
    if (PlayerName(p) == name) return p;
  return std::nullopt;
}

std::vector<int> LevelRater::MovableGroups(const ModelState& state) const {
  // Every group's members, then the one rule of a tap: a group moves unless
  // a cell of another group stands right ahead of one of its members.
  std::vector<int> groupAt(static_cast<size_t>(model_.LaneArea()), -1);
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
      if (other >= 0 && other != static_cast<int>(g)) blocked = true;
    }
    if (!blocked) movable.push_back(reps[g]);
  }
  return movable;
}

std::vector<LevelRater::Option> LevelRater::Options(const ModelState& state) const {
  std::vector<Option> options;
  for (int cell : MovableGroups(state)) {
    Option o;
    o.cell = cell;
    const size_t size = model_.Group(state, cell).size();
    o.outcome = model_.Tap(state, cell);
    if (!o.outcome.moved) continue;
    o.leaves = o.outcome.exits.size() == size;
    const auto color = static_cast<size_t>(model_.ColorOf(cell));
    for (const ModelForm& f : state.shown) {
      o.fitsWhole = o.fitsWhole || f.free[color] >= size;
      o.fitsInPart = o.fitsInPart || f.free[color] > 0;
    }
    options.push_back(std::move(o));
  }
  return options;
}

// A group that leaves whole into one form; failing that, with `partial`,
// one that leaves and a form takes some of; failing that, any.
int LevelRater::PickGreedy(const std::vector<Option>& options, bool partial, SeededRandom& random) const {
  std::vector<int> best;
  for (size_t i = 0; i < options.size(); ++i)
    if (options[i].leaves && options[i].fitsWhole) best.push_back(static_cast<int>(i));
  if (best.empty() && partial)
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i].leaves && options[i].fitsInPart) best.push_back(static_cast<int>(i));
  if (best.empty()) return random.Below(static_cast<int>(options.size()));
  return random.Pick(best);
}

// Cells still wanted weigh one each; a cell parked in the buffer weighs
// more, and a buffer close to full far more, since a full one loses.
double LevelRater::Promise(const ModelState& s) const {
  if (s.outcome == ModelState::Outcome::Won) return kWon;
  if (s.outcome == ModelState::Outcome::Lost) return kLost;
  if (model_.TapsStillNeeded(s) < 0) return kLost;
  double wanted = 0;
  for (const ModelForm& f : s.shown) wanted += f.freeTotal;
  int buffered = 0;
  for (std::int8_t b : s.buffer) buffered += b != 0;
  const int freeSlots = static_cast<int>(s.buffer.size()) - buffered;
  return -wanted - 1.5 * buffered - (freeSlots <= 1 ? 6.0 : 0.0) - (freeSlots == 2 ? 2.0 : 0.0);
}

// The first tap whose best second tap leads to the most promising state;
// a win at once is taken, a loss at once avoided while anything else goes.
int LevelRater::PickPlanned(const std::vector<Option>& options, SeededRandom& random) const {
  std::vector<std::pair<double, size_t>> first;
  for (size_t i = 0; i < options.size(); ++i) first.push_back({Promise(options[i].outcome.after), i});
  std::stable_sort(first.begin(), first.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  if (first.front().first >= kWon) return static_cast<int>(first.front().second);
  std::vector<double> score(options.size(), kLost);
  for (size_t k = 0; k < first.size(); ++k) {
    const auto [promise, i] = first[k];
    score[i] = promise;
    if (k >= kPlannerBeam || promise <= kLost) continue;
    for (const Option& next : Options(options[i].outcome.after))
      score[i] = std::max(score[i], Promise(next.outcome.after));
  }
  const double top = *std::max_element(score.begin(), score.end());
  std::vector<int> best;
  for (size_t i = 0; i < score.size(); ++i)
    if (score[i] >= top - 1e-9) best.push_back(static_cast<int>(i));
  return random.Pick(best);
}

LevelRater::RolloutResult LevelRater::Rollout(Player player, std::uint64_t seed, int firstTap) const {
  SeededRandom random(seed);
  ModelState state = model_.Start();
  RolloutResult result;
  for (int tap = 0; Playing(state); ++tap) {
    int cell = -1;
    std::optional<TapOutcome> next;
    if (tap == 0 && firstTap >= 0) {
      cell = firstTap;
    } else if (player == Player::Random) {
      const std::vector<int> choices = MovableGroups(state);
      if (choices.empty()) return result;  // stalled: nothing can ever move again
      cell = random.Pick(choices);
    } else {
      std::vector<Option> options = Options(state);
      if (options.empty()) return result;
      const int pick = player == Player::Planner ? PickPlanned(options, random)
                                                 : PickGreedy(options, player == Player::GreedyPartial, random);
      cell = options[static_cast<size_t>(pick)].cell;
      next = std::move(options[static_cast<size_t>(pick)].outcome);
    }
    const size_t groupSize = model_.Group(state, cell).size();
    if (!next) next = model_.Tap(state, cell);
    if (!next->moved) return result;
    ++result.taps;
    result.tapped.push_back(cell);
    if (next->exits.size() < groupSize) ++result.stops;
    state = std::move(next->after);
  }
  result.undecided = state.outcome == ModelState::Outcome::Lost && state.why.rfind("timing:", 0) == 0;
  result.won = state.outcome == ModelState::Outcome::Won;
  return result;
}

LevelRater::FirstTaps LevelRater::CountWinningFirstTaps(int firstTap, const SolverLimits& limits) const {
  const ModelState start = model_.Start();
  std::vector<int> taps = firstTap >= 0 ? std::vector<int>{firstTap} : MovableGroups(start);
  FirstTaps count;
  const Solver solver(model_, limits);
  for (int cell : taps) {
    const TapOutcome t = model_.Tap(start, cell);
    if (!t.moved) continue;
    ++count.tried;
    if (t.after.outcome == ModelState::Outcome::Won || (Playing(t.after) && solver.SolveFrom(t.after).found))
      ++count.winning;
  }
  return count;
}

Rating LevelRater::Rate(const RatingOptions& options) const {
  Rating rating;
  rating.rollouts = options.rollouts;
  auto plays = [&](Player p) { return options.players[static_cast<size_t>(p)]; };
  for (int i = 0; i < options.rollouts; ++i) {
    const auto n = static_cast<std::uint64_t>(i);
    for (Player p : kLadder) {
      if (p == Player::Solver || !plays(p)) continue;
      // The first two players keep the seeds they have always had, so that
      // their figures stay those of earlier builds.
      const std::uint64_t seed = p == Player::Random   ? SeededRandom::Stream(options.seed, 2 * n)
                                 : p == Player::Greedy ? SeededRandom::Stream(options.seed, 2 * n + 1)
                                                       : SeededRandom::Stream(SeededRandom::Stream(options.seed, 100 + static_cast<std::uint64_t>(p)), n);
      const RolloutResult r = Rollout(p, seed, options.firstTap);
      rating.wins[static_cast<size_t>(p)] += r.won;
      rating.undecidedBy[static_cast<size_t>(p)] += r.undecided;
      if (p == Player::Random) {
        rating.randomTaps += r.taps;
        rating.randomStops += r.stops;
      }
    }
  }
  rating.undecided = rating.undecidedBy[0] + rating.undecidedBy[1];
  if (options.countFirstTaps) {
    const FirstTaps f = CountWinningFirstTaps(options.firstTap, options.limits);
    rating.firstTaps = f.tried;
    rating.winningFirstTaps = f.winning;
  }
  if (!options.solve) return rating;
  const Solution solution = Solver(model_, options.limits).Solve(options.firstTap);
  rating.solved = solution.found;
  rating.states = solution.states;
  rating.taps = static_cast<int>(solution.taps.size());
  if (plays(Player::Solver) && solution.found) rating.wins[static_cast<size_t>(Player::Solver)] = options.rollouts;
  ModelState state = model_.Start();
  for (int cell : solution.taps) {
    const size_t groupSize = model_.Group(state, cell).size();
    TapOutcome t = model_.Tap(state, cell);
    if (t.distance > 0 && t.exits.size() < groupSize) ++rating.midBoardStops;
    state = std::move(t.after);
  }
  return rating;
}

}  // namespace gf
