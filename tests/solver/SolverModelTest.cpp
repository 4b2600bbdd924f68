#include <gtest/gtest.h>

#include "tests/tools/ToolsFixture.h"
#include "solver/Solver.h"
#include "solver/SolverModel.h"
#include "level/LevelLoader.h"

#include <algorithm>
#include <string>

namespace gf {
namespace {

using testing::BoardFrom;
using testing::CellAt;
using testing::Form;
using Outcome = ModelState::Outcome;

TEST(SolverModelTest, BlockedGroupBouncesAndFreeGroupLeavesInOrderOfTravel) {
  // A column of two blue cells going up under a red one going right.
  const LevelData level = BoardFrom({"2> ..", "1^ ..", "1^ .."}, {Form({1, 1, 2})});
  SolverModel model(level);
  const ModelState start = model.Start();
  EXPECT_FALSE(model.Tap(start, CellAt(level, 0, 0)).moved);

  const TapOutcome red = model.Tap(start, CellAt(level, 0, 2));
  ASSERT_TRUE(red.moved);
  EXPECT_EQ(red.exits, std::vector<int>{CellAt(level, 0, 2)});
  const TapOutcome blue = model.Tap(red.after, CellAt(level, 0, 0));
  // The upper cell is nearer the edge and leaves first; the tray is done.
  EXPECT_EQ(blue.exits, (std::vector<int>{CellAt(level, 0, 1), CellAt(level, 0, 0)}));
  EXPECT_EQ(blue.after.outcome, Outcome::Won);
}

TEST(SolverModelTest, GroupStopsFlushAndBlocksFromWhereItStopped) {
  // Red slides right until the grey cell; then it stands in green's lane.
  const LevelData level = BoardFrom({".. .. .. ..", "2> .. .. 8v", ".. .. 4^ .."},
                                    {Form({2, 4, 8})});
  SolverModel model(level);
  const int red = CellAt(level, 0, 1);
  const TapOutcome slid = model.Tap(model.Start(), red);
  ASSERT_TRUE(slid.moved);
  EXPECT_TRUE(slid.exits.empty());
  EXPECT_EQ(slid.distance, 2);
  EXPECT_EQ(slid.after.position[static_cast<size_t>(red)], (Vec2i{2, 1}));
  // Green is now blocked by the red cell that moved off its place.
  EXPECT_FALSE(model.Tap(slid.after, CellAt(level, 2, 0)).moved);
}

TEST(SolverModelTest, MemberStoppedShortOfTheExitRestsPastTheEdgeAndStillBlocks) {
  // Purple stops the blue group after one step; the blue cell at the top is
  // then one step past the edge, short of where the board lets it go.
  const LevelData level = BoardFrom({"5< 1^", ".. 1^", "1^ 1^", ".. 2^"}, {Form({1, 1, 1, 1, 2, 5})});
  SolverModel model(level);
  const int top = CellAt(level, 1, 3);
  const TapOutcome stopped = model.Tap(model.Start(), CellAt(level, 0, 1));
  ASSERT_TRUE(stopped.moved);
  EXPECT_TRUE(stopped.exits.empty());
  EXPECT_EQ(stopped.after.position[static_cast<size_t>(top)], (Vec2i{1, 4}));
  // Red, under the group, meets its lowest cell a step further up.
  EXPECT_EQ(model.Tap(stopped.after, CellAt(level, 1, 0)).distance, 1);
  // With purple gone the whole group leaves, the resting cell first.
  const TapOutcome purple = model.Tap(stopped.after, CellAt(level, 0, 3));
  const TapOutcome blue = model.Tap(purple.after, CellAt(level, 0, 1));
  EXPECT_EQ(blue.exits.front(), top);
  EXPECT_EQ(blue.exits.size(), 4u);
}

TEST(SolverModelTest, CellThatStopsOneStepPastTheEdgeStaysInItsLane) {
  // Blue's right foot meets red after two steps; the top of its column goes
  // two steps too, which leaves its centre half a cell past the edge: not
  // yet gone.
  const LevelData level = BoardFrom({".. 2>", "1^ ..", "1^ ..", "1^ 1^"}, {Form({1, 1, 1, 1, 2})});
  SolverModel model(level);
  const int top = CellAt(level, 0, 2);
  const TapOutcome blue = model.Tap(model.Start(), top);
  ASSERT_TRUE(blue.moved);
  EXPECT_TRUE(blue.exits.empty());
  EXPECT_EQ(blue.after.position[static_cast<size_t>(top)], (Vec2i{0, 4}));
  const TapOutcome red = model.Tap(blue.after, CellAt(level, 1, 3));
  EXPECT_EQ(red.exits.size(), 1u);
  EXPECT_EQ(model.Tap(red.after, top).after.outcome, Outcome::Won);
}

TEST(SolverModelTest, SameColourAndDirectionWithDifferentGroupIdsAreTwoGroups) {
  LevelData level = BoardFrom({"1> 1>"}, {Form({1, 1})});
  level.levelTemplate.cells[0].groupId = 1;
  level.levelTemplate.cells[1].groupId = 2;
  SolverModel model(level);
  const ModelState start = model.Start();
  EXPECT_EQ(model.Group(start, 0).size(), 1u);
  EXPECT_EQ(model.Groups(start).size(), 2u);
  EXPECT_FALSE(model.Tap(start, 0).moved);  // its twin stands in the way
  EXPECT_EQ(model.TapsStillNeeded(start), 2);
}

TEST(SolverModelTest, TrayTakesFewestFreeFormThenBufferThenLoses) {
  // Four lone blue cells leaving upward; forms of two blue slots (and a red)
  // and of one blue slot; one buffer slot.
  const LevelData level =
      BoardFrom({"1^ .. 1^ .. 1^ .. 1^ .. 2^"}, {Form({1, 1, 2}), Form({1})}, 1);
  SolverModel model(level);
  ModelState s = model.Tap(model.Start(), 0).after;
  // The one-slot form had the fewest free slots; it filled and went.
  ASSERT_EQ(s.shown.size(), 1u);
  s = model.Tap(s, 1).after;
  s = model.Tap(s, 2).after;
  EXPECT_EQ(s.shown[0].freeTotal, 1);
  // Blue fits no form any more: it takes the only buffer slot, and the
  // buffer stays full with nothing to move on.
  s = model.Tap(s, 3).after;
  EXPECT_EQ(s.buffer[0], 1);
  EXPECT_EQ(s.outcome, Outcome::Lost);
  EXPECT_NE(s.why.find("buffer stayed full"), std::string::npos);
}

TEST(SolverModelTest, FullBufferLosesAtOnceWhenAnotherCellFitsNowhere) {
  const LevelData level = BoardFrom({"3^ 3^ .. 1^"}, {Form({1}), Form({3, 3})}, 1, 1);
  SolverModel model(level);
  // Two yellow cells leave together: one buffered, the next finds no room.
  const ModelState s = model.Tap(model.Start(), 0).after;
  EXPECT_EQ(s.outcome, Outcome::Lost);
  EXPECT_NE(s.why.find("no room"), std::string::npos);
}

TEST(SolverModelTest, ReplacementFormTakesBufferedCells) {
  // Yellow waits in the buffer until the yellow form replaces the blue one.
  const LevelData level = BoardFrom({"3^ .. 1^"}, {Form({1}), Form({3})}, 2, 1);
  SolverModel model(level);
  ModelState s = model.Tap(model.Start(), 0).after;
  EXPECT_EQ(s.buffer[0], 3);
  s = model.Tap(s, 1).after;
  EXPECT_EQ(s.outcome, Outcome::Won);
}

TEST(SolverModelTest, RefusesBoardsItCannotFollow) {
  LevelData offLattice = BoardFrom({"1^ 1^"}, {Form({1, 1})});
  offLattice.levelTemplate.cells[1].position.x += 0.3f;
  EXPECT_THROW(SolverModel{offLattice}, LevelFileError);
  LevelData mixedSpeed = BoardFrom({"1^ 1^"}, {Form({1, 1})});
  mixedSpeed.levelTemplate.cells[1].speed = 6;
  EXPECT_THROW(SolverModel{mixedSpeed}, LevelFileError);
}

TEST(SolverTest, ClearsTheBlockerFirstWithTheFewestTaps) {
  // Blue is blocked by red, and red by green; three taps in one order.
  const LevelData level = BoardFrom({"4< .. ..", "2^ .. ..", "1^ .. .."}, {Form({1, 2, 4})});
  SolverModel model(level);
  const Solution solution = Solver(model, {}).Solve();
  ASSERT_TRUE(solution.found);
  EXPECT_EQ(solution.taps, (std::vector<int>{CellAt(level, 0, 2), CellAt(level, 0, 1), CellAt(level, 0, 0)}));
}

TEST(SolverTest, MirrorImagesAreSearchedOnce) {
  const LevelData level = BoardFrom({"1< 2^ 1>", "1< 2^ 1>"}, {Form({1, 1, 1, 1}), Form({2, 2})});
  SolverModel model(level);
  EXPECT_EQ(model.MirrorCount(), 1);
  const Solution solution = Solver(model, {}).Solve();
  ASSERT_TRUE(solution.found);
  EXPECT_EQ(solution.taps.size(), 3u);
}

TEST(SolverTest, ProvesThereIsNoSolutionWithinItsBounds) {
  // Two groups that face each other never get out.
  const LevelData stuck = BoardFrom({"1> 2<"}, {Form({1, 2})});
  SolverModel model(stuck);
  const Solution none = Solver(model, {}).Solve();
  EXPECT_FALSE(none.found);
  EXPECT_NE(none.proof.find("no solution"), std::string::npos);
  // A bound that cuts the search says so.
  const LevelData longer = BoardFrom({"1^ 1< .. 1^"}, {Form({1, 1, 1})});
  SolverModel m2(longer);
  const Solution cut = Solver(m2, {1, 100}).Solve();
  EXPECT_FALSE(cut.found);
  EXPECT_NE(cut.proof.find("within 1 taps"), std::string::npos);
}

TEST(SolverTest, TutorialLevelStartsOnItsTutorialCell) {
  LevelData level = BoardFrom({"1^ 2^"}, {Form({1, 2})});
  level.levelTemplate.cells[1].isTutorialCell = true;
  SolverModel model(level);
  const Solution solution = Solver(model, {}).Solve(model.TutorialCell());
  ASSERT_TRUE(solution.found);
  EXPECT_EQ(solution.taps.front(), 1);
}

// On a large board the search, run a frame's slice of work at a time, lets
// its least promising states go rather than grow past its bytes; having let
// some go, it never claims that no win is left; and the same slices give the
// same search.
TEST(SolverTest, SlicedSearchKeepsWithinItsBytesAndReplays) {
  const LevelList list =
      LevelLoader().LoadLevelList(std::string(GRAINFALL_TEST_DATA) + "/../../bench/data/hint-levels-64x64.json");
  const SolverModel model(list.levels.back());
  const SolverLimits limits{.maxTaps = 200, .maxStates = 60000, .estimateWeight = 3, .bufferWeight = 1,
                            .maxBytes = std::size_t{1} << 20};
  auto run = [&](std::size_t& most) {
    SolverSearch search(model, limits, model.Start());
    most = 0;
    for (int slice = 0; slice < 150 && !search.Done(); ++slice) {
      SearchBudget budget{200000, std::nullopt};
      search.Run(budget);
      EXPECT_LE(budget.work, 0) << "a slice spends what it is given unless the search ends";
      most = std::max(most, search.Bytes());
    }
    EXPECT_FALSE(search.Done() && search.Result().exhausted);
    return search.Result().states;
  };
  std::size_t most = 0, again = 0;
  const int states = run(most);
  EXPECT_GT(most, limits.maxBytes / 2) << "the bound was reached";
  EXPECT_LE(most, limits.maxBytes);
  EXPECT_EQ(run(again), states);
  EXPECT_EQ(again, most);
}

}  // namespace
}  // namespace gf
