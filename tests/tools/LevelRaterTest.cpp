#include <gtest/gtest.h>

#include "tests/tools/ToolsFixture.h"
#include "solver/QuickPace.h"
#include "tools/GameCheck.h"
#include "tools/LevelRater.h"
#include "tools/LevelSource.h"
#include "tools/SeededRandom.h"

#include <optional>

namespace gf {
namespace {

using testing::BoardFrom;
using testing::CellAt;
using testing::Form;

struct RaterCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<SlotsForm> forms;
  int bufferSlots;
  int formsCount;
  Vec2i forcedFirstTap;  // {-1, -1}: none
  double randomLow, randomHigh, greedyLow, greedyHigh;
};

void PrintTo(const RaterCase& c, std::ostream* os) { *os << c.name; }

class LevelRaterTest : public ::testing::TestWithParam<RaterCase> {};

// Blue fills the only shown form and brings in red's; red first finds no
// room (no buffer) and loses. A greedy player sees that; a random one half
// the time.
TEST_P(LevelRaterTest, PlayersWinTheShareTheBoardAllows) {
  const RaterCase& c = GetParam();
  const LevelData level = BoardFrom(c.rows, c.forms, c.bufferSlots, c.formsCount);
  const SolverModel model(level);
  RatingOptions options;
  options.rollouts = 400;
  options.firstTap = c.forcedFirstTap.x < 0 ? -1 : CellAt(level, c.forcedFirstTap.x, c.forcedFirstTap.y);
  const Rating r = LevelRater(model).Rate(options);
  EXPECT_GE(r.RandomShare(), c.randomLow);
  EXPECT_LE(r.RandomShare(), c.randomHigh);
  EXPECT_GE(r.GreedyShare(), c.greedyLow);
  EXPECT_LE(r.GreedyShare(), c.greedyHigh);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, LevelRaterTest,
    ::testing::Values(
        RaterCase{"OneWayOut", {"1^ 1^ 2^"}, {Form({1, 1, 2})}, 6, 3, {-1, -1}, 1, 1, 1, 1},
        RaterCase{"GreedyAvoidsTheColourWithNoRoom", {"1^ 1^ 2^"}, {Form({1, 1}), Form({2})}, 0, 1, {-1, -1},
                  0.4, 0.6, 1, 1},
        RaterCase{"ForcedFirstTapLosesForBoth", {"1^ 1^ 2^"}, {Form({1, 1}), Form({2})}, 0, 1, {2, 0}, 0, 0, 0, 0},
        // Each blocks the other for good: a stalled board is lost.
        RaterCase{"StalledBoardIsLost", {"1> 2< 3^"}, {Form({1, 2, 3})}, 6, 3, {-1, -1}, 0, 0, 0, 0}),
    [](const ::testing::TestParamInfo<RaterCase>& info) { return std::string(info.param.name); });

TEST(LevelRaterRateTest, SameSeedSameFiguresAndTheSolverCounted) {
  // Green, red and blue leave in that order; yellow at any time.
  const LevelData level =
      BoardFrom({"4< .. ..", "2^ .. ..", "1^ .. ..", "3> 3> .."}, {Form({1, 2, 4}), Form({3, 3})}, 2, 2);
  const SolverModel model(level);
  RatingOptions options;
  options.rollouts = 100;
  options.seed = 7;
  const Rating a = LevelRater(model).Rate(options);
  const Rating b = LevelRater(model).Rate(options);
  EXPECT_EQ(a.wins, b.wins);
  ASSERT_TRUE(a.solved);
  EXPECT_EQ(a.taps, 4);
  EXPECT_GT(a.states, 0);
  EXPECT_EQ(a.rollouts, 100);
}

TEST(LevelRaterMovableTest, AGroupMovesUnlessAnotherStandsRightAhead) {
  // Red is blocked by blue right above it; blue can leave, and green can
  // slide up one step to red.
  const LevelData level = BoardFrom({"1^ ..", "2^ ..", ".. ..", "4^ .."}, {Form({1, 2, 4})});
  const SolverModel model(level);
  const std::vector<int> movable = LevelRater(model).MovableGroups(model.Start());
  EXPECT_EQ(movable, (std::vector<int>{CellAt(level, 0, 3), CellAt(level, 0, 0)}));
}

// The players further up the ladder win where the ones below them lose:
// red's form comes first, but red stands behind blue, which only the
// buffer can hold. Random taps lose often; the planner sees that tapping
// blue first parks one cell and frees red.
TEST(LevelRaterLadderTest, EachRungWinsAtLeastWhatTheBoardTeachesIt) {
  const LevelData level = BoardFrom({"2^ 3^", "1^ 3^", "1^ 4^"}, {Form({1, 1}), Form({2, 3, 3}), Form({4})}, 2, 1);
  const SolverModel model(level);
  RatingOptions options;
  options.rollouts = 200;
  const Rating r = LevelRater(model).Rate(options);
  ASSERT_TRUE(r.solved);
  EXPECT_EQ(r.Share(Player::Solver), 1);
  EXPECT_EQ(r.Share(Player::Planner), 1);
  EXPECT_LT(r.Share(Player::Random), 1);
  EXPECT_GE(r.Share(Player::GreedyPartial), r.Share(Player::Random));
}

TEST(LevelRaterLadderTest, FirstTapsThatKeepAWinAreCounted) {
  // Tapping red first sends it to a form that does not want it yet: with
  // no buffer, that loses; blue and green keep the win.
  const LevelData level = BoardFrom({"1^ 2^ 4^"}, {Form({2}), Form({4}), Form({1})}, 0, 2);
  const SolverModel model(level);
  const LevelRater::FirstTaps f = LevelRater(model).CountWinningFirstTaps(-1, {});
  EXPECT_EQ(f.tried, 3);
  EXPECT_EQ(f.winning, 2);
}

TEST(LevelRaterLadderTest, PlayerNamesReadBack) {
  for (Player p : kLadder) EXPECT_EQ(PlayerNamed(PlayerName(p)), p);
  EXPECT_FALSE(PlayerNamed("oracle"));
}

// The model the players play on must be the game's: a few seeded games of
// every rollout player, replayed tap by tap on the real game, end the same.
TEST(LevelRaterLadderTest, SeededGamesEndOnTheGameAsOnTheModel) {
  const std::string list = std::string(GRAINFALL_ASSETS_DIR) + "/levels/levels.json";
  for (int index : {7, 16, 24}) {
    const LevelSource source = LevelSource::Load(list, index);
    const SolverModel model(source.Levels().front().data);
    const LevelRater rater(model);
    for (Player p : {Player::Random, Player::Greedy, Player::GreedyPartial, Player::Planner})
      for (std::uint64_t seed : {3u, 11u}) {
        const LevelRater::RolloutResult game = rater.Rollout(p, seed, -1);
        if (game.undecided) continue;
        const PlayOutResult played = GameCheck::PlayOut(list, index, model, game.tapped);
        SCOPED_TRACE(std::string(PlayerName(p)) + " on level " + std::to_string(index + 1) + ", seed " +
                     std::to_string(seed));
        EXPECT_EQ(played.failure, "");
        EXPECT_EQ(played.outcome, game.won ? PlayOutResult::Outcome::Won : PlayOutResult::Outcome::Lost);
      }
  }
}

// The quick pace's verdict on a line, where every flight time of the sand
// gives the same one; Playing where they differ or any is undecided.
QuickPace::Outcome QuickVerdict(const SolverModel& model, const std::vector<int>& taps) {
  std::optional<QuickPace::Outcome> verdict;
  for (float flight : LevelRater::kQuickFlights) {
    const QuickPace::Outcome o = QuickPace(model, flight, flight).Play(taps).outcome;
    if (o == QuickPace::Outcome::Undecided || (verdict && *verdict != o)) return QuickPace::Outcome::Playing;
    verdict = o;
  }
  return *verdict;
}

// Tapping as soon as the board is still: the solver's own winning lines
// and a few seeded games, where the model's verdict does not hang on the
// sand, end on the game as the model says; and some of them are lost.
TEST(LevelRaterLadderTest, QuickPlayEndsOnTheGameAsTheModelSays) {
  const std::string list = std::string(GRAINFALL_ASSETS_DIR) + "/levels/levels.json";
  int checked = 0;
  int lost = 0;
  for (int index : {5, 7, 9, 10, 11, 16, 24}) {
    const LevelSource source = LevelSource::Load(list, index);
    const SolverModel model(source.Levels().front().data);
    const int firstTap = index == 5 ? model.TutorialCell() : -1;
    std::vector<std::vector<int>> lines = {Solver(model, {}).Solve(firstTap).taps};
    for (std::uint64_t seed : {5u, 8u})
      lines.push_back(LevelRater(model).QuickRollout(Player::Greedy, seed, firstTap, 1.8f).tapped);
    for (const std::vector<int>& line : lines) {
      const QuickPace::Outcome verdict = QuickVerdict(model, line);
      if (verdict == QuickPace::Outcome::Playing) continue;
      SCOPED_TRACE("level " + std::to_string(index + 1) + ", " + std::to_string(line.size()) + " taps");
      const PlayOutResult played = GameCheck::PlayOut(list, index, model, line, true);
      EXPECT_EQ(played.failure, "");
      EXPECT_EQ(played.outcome, verdict == QuickPace::Outcome::Won ? PlayOutResult::Outcome::Won
                                                                   : PlayOutResult::Outcome::Lost);
      ++checked;
      lost += verdict == QuickPace::Outcome::Lost;
    }
  }
  EXPECT_GE(checked, 5);
  EXPECT_GE(lost, 1);
}

}  // namespace
}  // namespace gf
