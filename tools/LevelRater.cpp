// Sections, each opening with a "// ---- " line:
//   Players and moves  the players' names, the groups a tap can move
//   The paces          at rest and quick, as the players see them
//   The ladder         one seeded game of a player, its options and picks
//   Ratings            the rollouts, the first taps, the solver's line

#include "tools/LevelRater.h"

#include <algorithm>
#include <limits>
#include <span>
#include <utility>

#include "solver/QuickPace.h"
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

// ---- Players and moves ----------------------------------------------

std::string_view PlayerName(Player player) { return kPlayerNames[static_cast<size_t>(player)]; }

std::optional<Player> PlayerNamed(std::string_view name) {
  for (Player p : kLadder)
    if (PlayerName(p) == name) return p;
  return std::nullopt;
}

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

namespace {

// ---- The paces -------------------------------------------------------

// The two paces as the players see them: where the cells stand, what the
// tray shows, and how a tap plays out.
struct AtRest {
  using State = ModelState;
  const SolverModel& model;

  State Start() const { return model.Start(); }
  struct Step {
    bool moved = false;
    size_t exits = 0;
    State after;
  };
  Step Play(const State& s, int cell) const {
    TapOutcome t = model.Tap(s, cell);
    return {t.moved, t.exits.size(), std::move(t.after)};
  }
  // The same into `step`, whose storage is reused.
  void Play(const State& s, int cell, Step& step) const {
    thread_local TapOutcome t;  // scratch kept between taps
    model.Tap(s, cell, t);
    step.moved = t.moved;
    step.exits = t.exits.size();
    std::swap(step.after, t.after);
  }
  // The slide alone, for a player who only needs to know what would leave.
  static constexpr bool kPreviews = true;
  std::vector<SlidePreview> Previews(const State& s, const std::vector<int>& cells) const {
    return model.Previews(s, cells);
  }
  static const ModelState& Board(const State& s) { return s; }
  static bool Playing(const State& s) { return s.outcome == ModelState::Outcome::Playing; }
  static bool Won(const State& s) { return s.outcome == ModelState::Outcome::Won; }
  static bool Undecided(const State& s) {
    return s.outcome == ModelState::Outcome::Lost && s.why.rfind("timing:", 0) == 0;
  }
  void Stall(State&) const {}
  template <typename Visit>
  static void Forms(const State& s, Visit visit) {
    for (const ModelForm& f : s.shown) visit(f.free, f.freeTotal);
  }
  static const std::vector<std::int8_t>& Buffer(const State& s) { return s.buffer; }
  static int NextForm(const State& s) { return s.nextForm; }
  bool Hopeless(const State& s) const { return model.OutOfReach(s); }
};

struct Quick {
  using State = QuickPace::State;
  const SolverModel& model;
  QuickPace pace;

  State Start() const { return pace.Start(); }
  struct Step {
    bool moved = false;
    size_t exits = 0;
    State after;
  };
  Step Play(const State& s, int cell) const {
    QuickPace::TapResult t = pace.Tap(s, cell);
    return {t.moved, t.exits, std::move(t.after)};
  }
  void Play(const State& s, int cell, Step& step) const {
    thread_local QuickPace::TapResult t;  // scratch kept between taps
    pace.Tap(s, cell, t);
    step.moved = t.moved;
    step.exits = t.exits;
    std::swap(step.after, t.after);
  }
  static constexpr bool kPreviews = false;
  std::vector<SlidePreview> Previews(const State&, const std::vector<int>&) const { return {}; }
  static const ModelState& Board(const State& s) { return s.board; }
  static bool Playing(const State& s) { return s.outcome == QuickPace::Outcome::Playing; }
  static bool Won(const State& s) { return s.outcome == QuickPace::Outcome::Won; }
  static bool Undecided(const State& s) { return s.outcome == QuickPace::Outcome::Undecided; }
  // Nothing can move: what is still due settles the game.
  void Stall(State& s) const { pace.Finish(s); }
  template <typename Visit>
  static void Forms(const State& s, Visit visit) {
    for (const QuickPace::Form& f : s.tray.shown) visit(f.free, f.freeTotal);
  }
  static const std::vector<std::int8_t>& Buffer(const State& s) { return s.tray.buffer; }
  static int NextForm(const State& s) { return s.tray.nextForm; }
  bool Hopeless(const State&) const { return false; }
};

// ---- The ladder -------------------------------------------------------

template <typename Pace>
struct Option {
  int cell = -1;
  bool played = false;       // false where a preview told enough
  typename Pace::Step step;  // the tap played out, when played
  bool leaves = false;      // the whole group leaves the board
  bool fitsWhole = false;   // one shown form takes the whole group
  bool fitsInPart = false;  // a shown form takes some of it
};

template <typename Pace>
class Ladder {
 public:
  Ladder(const SolverModel& model, const LevelRater& rater, Pace pace)
      : model_(model), rater_(rater), pace_(std::move(pace)) {}

  LevelRater::RolloutResult Rollout(Player player, std::uint64_t seed, int firstTap) const {
    SeededRandom random(seed);
    typename Pace::State state = pace_.Start();
    LevelRater::RolloutResult result;
    for (int tap = 0; Pace::Playing(state); ++tap) {
      int cell = -1;
      typename Pace::Step* next = nullptr;
      if (tap == 0 && firstTap >= 0) {
        cell = firstTap;
      } else if (player == Player::Random) {
        const std::vector<int> choices = rater_.MovableGroups(Pace::Board(state));
        if (choices.empty()) break;
        cell = random.Pick(choices);
      } else {
        const std::span<Option<Pace>> options = Options(state, player == Player::Planner);
        if (options.empty()) break;
        const int pick = player == Player::Planner ? PickPlanned(options, random)
                                                   : PickGreedy(options, player == Player::GreedyPartial, random);
        Option<Pace>& picked = options[static_cast<size_t>(pick)];
        cell = picked.cell;
        if (picked.played) next = &picked.step;
      }
      const size_t groupSize = model_.Group(Pace::Board(state), cell).size();
      if (!next) {
        pace_.Play(state, cell, step_);
        next = &step_;
      }
      if (!next->moved) break;
      ++result.taps;
      result.tapped.push_back(cell);
      if (next->exits < groupSize) ++result.stops;
      // The state let go keeps its storage for a later tap.
      std::swap(state, next->after);
    }
    // A stalled board is lost, once what is still under way has settled.
    if (Pace::Playing(state)) pace_.Stall(state);
    result.undecided = Pace::Undecided(state);
    result.won = Pace::Won(state);
    return result;
  }

 private:
  // Every tap that moves a group; with `played`, each played out. The
  // options live in a pool kept for the whole game, so that a tap weighed
  // and not taken reuses the storage of one before it.
  std::span<Option<Pace>> Options(const typename Pace::State& state, bool played) const {
    size_t count = 0;
    const ModelState& board = Pace::Board(state);
    const std::vector<int> movable = rater_.MovableGroups(board);
    const bool preview = Pace::kPreviews && !played;
    const std::vector<SlidePreview> previews = preview ? pace_.Previews(state, movable) : std::vector<SlidePreview>();
    for (size_t k = 0; k < movable.size(); ++k) {
      const int cell = movable[k];
      if (count == options_.size()) options_.emplace_back();
      Option<Pace>& o = options_[count];
      o.cell = cell;
      o.played = !preview;
      o.leaves = o.fitsWhole = o.fitsInPart = false;
      size_t size = 0, exits = 0;
      if (preview) {
        const SlidePreview& seen = previews[k];
        if (!seen.moved) continue;
        size = static_cast<size_t>(seen.groupSize);
        exits = static_cast<size_t>(seen.exits);
      } else {
        size = model_.Group(board, cell).size();
        pace_.Play(state, cell, o.step);
        if (!o.step.moved) continue;
        exits = o.step.exits;
      }
      o.leaves = exits == size;
      const auto color = static_cast<size_t>(model_.ColorOf(cell));
      Pace::Forms(state, [&](const ColorCounts& free, int) {
        o.fitsWhole = o.fitsWhole || free[color] >= size;
        o.fitsInPart = o.fitsInPart || free[color] > 0;
      });
      ++count;
    }
    return {options_.data(), count};
  }

  // A group that leaves whole into one form; failing that, with `partial`,
  // one that leaves and a form takes some of; failing that, any.
  static int PickGreedy(std::span<const Option<Pace>> options, bool partial, SeededRandom& random) {
    std::vector<int> best;
    for (size_t i = 0; i < options.size(); ++i)
      if (options[i].leaves && options[i].fitsWhole) best.push_back(static_cast<int>(i));
    if (best.empty() && partial)
      for (size_t i = 0; i < options.size(); ++i)
        if (options[i].leaves && options[i].fitsInPart) best.push_back(static_cast<int>(i));
    if (best.empty()) return random.Below(static_cast<int>(options.size()));
    return random.Pick(best);
  }

  // Cells still wanted weigh one each (the queued forms' in full, so that
  // filling a form, which brings the next one in, never looks like a step
  // back); a cell parked in the buffer weighs more, and a buffer close to
  // full far more, since a full one loses.
  double Promise(const typename Pace::State& s) const {
    if (Pace::Won(s)) return kWon;
    if (!Pace::Playing(s) || pace_.Hopeless(s)) return kLost;
    double wanted = 0;
    Pace::Forms(s, [&](const ColorCounts&, int freeTotal) { wanted += freeTotal; });
    for (int q = Pace::NextForm(s); q < model_.FormCount(); ++q) wanted += model_.FormSlots(q);
    int buffered = 0;
    for (std::int8_t b : Pace::Buffer(s)) buffered += b != 0;
    const int freeSlots = static_cast<int>(Pace::Buffer(s).size()) - buffered;
    return -wanted - 1.5 * buffered - (freeSlots <= 1 ? 6.0 : 0.0) - (freeSlots == 2 ? 2.0 : 0.0);
  }

  // The first tap whose best second tap leads to the most promising state;
  // a win at once is taken, a loss at once avoided while anything else goes.
  int PickPlanned(std::span<const Option<Pace>> options, SeededRandom& random) const {
    std::vector<std::pair<double, size_t>> first;
    for (size_t i = 0; i < options.size(); ++i) first.push_back({Promise(options[i].step.after), i});
    std::stable_sort(first.begin(), first.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (first.front().first >= kWon) return static_cast<int>(first.front().second);
    std::vector<double> score(options.size(), kLost);
    for (size_t k = 0; k < first.size(); ++k) {
      const auto [promise, i] = first[k];
      score[i] = promise;
      if (k >= kPlannerBeam || promise <= kLost) continue;
      score[i] = std::max(score[i], BestPromiseAfter(options[i].step.after));
    }
    const double top = *std::max_element(score.begin(), score.end());
    std::vector<int> best;
    for (size_t i = 0; i < score.size(); ++i)
      if (score[i] >= top - 1e-9) best.push_back(static_cast<int>(i));
    return random.Pick(best);
  }

  // The most promising state one tap from `s`. Only the promise is kept, so
  // every tap is played on the same reused state.
  double BestPromiseAfter(const typename Pace::State& s) const {
    thread_local typename Pace::Step step;
    double best = kLost;
    for (int cell : rater_.MovableGroups(Pace::Board(s))) {
      pace_.Play(s, cell, step);
      if (step.moved) best = std::max(best, Promise(step.after));
    }
    return best;
  }

  const SolverModel& model_;
  const LevelRater& rater_;
  Pace pace_;
  mutable std::vector<Option<Pace>> options_;
  mutable typename Pace::Step step_;
};

}  // namespace

// ---- Ratings ----------------------------------------------------------

LevelRater::RolloutResult LevelRater::Rollout(Player player, std::uint64_t seed, int firstTap) const {
  return Ladder<AtRest>(model_, *this, AtRest{model_}).Rollout(player, seed, firstTap);
}

LevelRater::RolloutResult LevelRater::QuickRollout(Player player, std::uint64_t seed, int firstTap,
                                                   float flight) const {
  return Ladder<Quick>(model_, *this, Quick{model_, QuickPace(model_, flight, flight)}).Rollout(player, seed, firstTap);
}

LevelRater::FirstTaps LevelRater::CountWinningFirstTaps(int firstTap, const SolverLimits& limits, int enough) const {
  const ModelState start = model_.Start();
  std::vector<int> taps = firstTap >= 0 ? std::vector<int>{firstTap} : MovableGroups(start);
  FirstTaps count;
  const Solver solver(model_, limits);
  for (int cell : taps) {
    if (enough > 0 && count.winning >= enough) break;
    const TapOutcome t = model_.Tap(start, cell);
    if (!t.moved) continue;
    ++count.tried;
    if (t.after.outcome == ModelState::Outcome::Won || (Playing(t.after) && solver.AnyWinFrom(t.after).found))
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
      if (options.quick)
        for (float flight : kQuickFlights) {
          const RolloutResult q = QuickRollout(p, seed, options.firstTap, flight);
          rating.quickWins[static_cast<size_t>(p)] += q.won;
          rating.quickUndecided[static_cast<size_t>(p)] += q.undecided;
        }
      if (p == Player::Random) {
        rating.randomTaps += r.taps;
        rating.randomStops += r.stops;
      }
    }
  }
  rating.undecided = rating.undecidedBy[0] + rating.undecidedBy[1];
  if (options.quick) rating.quickGames = options.rollouts * static_cast<int>(kQuickFlights.size());
  if (options.countFirstTaps) {
    const FirstTaps f = CountWinningFirstTaps(options.firstTap, options.limits);
    rating.firstTaps = f.tried;
    rating.winningFirstTaps = f.winning;
  }
  if (!options.solve) return rating;
  AddSolution(rating, Solver(model_, options.limits).FindWin(options.firstTap), options);
  return rating;
}

void LevelRater::AddSolution(Rating& rating, const Solution& solution, const RatingOptions& options) const {
  auto plays = [&](Player p) { return options.players[static_cast<size_t>(p)]; };
  rating.solved = solution.found;
  rating.fewest = solution.fewest;
  rating.states = solution.states;
  rating.taps = static_cast<int>(solution.taps.size());
  if (plays(Player::Solver) && solution.found) {
    rating.wins[static_cast<size_t>(Player::Solver)] = options.rollouts;
    // At the quick pace the solver taps its own line without its waits.
    if (options.quick)
      for (float flight : kQuickFlights) {
        const QuickPace::Result q = QuickPace(model_, flight, flight).Play(solution.taps);
        const auto solver = static_cast<size_t>(Player::Solver);
        if (q.outcome == QuickPace::Outcome::Won) rating.quickWins[solver] += options.rollouts;
        if (q.outcome == QuickPace::Outcome::Undecided) rating.quickUndecided[solver] += options.rollouts;
      }
  }
  ModelState state = model_.Start();
  for (int cell : solution.taps) {
    const size_t groupSize = model_.Group(state, cell).size();
    TapOutcome t = model_.Tap(state, cell);
    if (t.distance > 0 && t.exits.size() < groupSize) ++rating.midBoardStops;
    state = std::move(t.after);
  }
}

}  // namespace gf
