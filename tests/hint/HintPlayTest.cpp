#include <gtest/gtest.h>

#include <string>

#include "app/Game.h"
#include "tools/GameCheck.h"

namespace gf {
namespace {

// A player who only ever taps where the hint points wins: the first level
// that offers the hint (after its restart lesson), the pinch lesson's level,
// a long level of several forms and the pack's last.
class HintPlayTest : public ::testing::TestWithParam<int> {};

TEST_P(HintPlayTest, FollowingOnlyTheHintWins) {
  const HintRunResult r = GameCheck::PlayByHints(Game::ShippedLevelsPath(), GetParam());
  EXPECT_TRUE(r.won) << r.failure;
  EXPECT_GT(r.hints, 0);
}

INSTANTIATE_TEST_SUITE_P(Shipped, HintPlayTest, ::testing::Values(6, 13, 28, 39),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return "Level" + std::to_string(info.param + 1);
                         });

}  // namespace
}  // namespace gf
