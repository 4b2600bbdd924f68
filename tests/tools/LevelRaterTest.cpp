#include <gtest/gtest.h>

#include "tests/tools/ToolsFixture.h"
#include "tools/LevelRater.h"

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
  EXPECT_EQ(a.randomWins, b.randomWins);
  EXPECT_EQ(a.greedyWins, b.greedyWins);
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

}  // namespace
}  // namespace gf
