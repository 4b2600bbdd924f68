#include <gtest/gtest.h>

#include <set>

#include "tools/LevelSource.h"
#include "tools/LevelValidator.h"
#include "solver/QuickPace.h"
#include "solver/Solver.h"
#include "solver/SolverModel.h"
#include "tools/LevelRater.h"

namespace gf {
namespace {

// What the pack must teach, level by level; tools/check-levels.sh proves in
// CI that every level is also won on the game.
TEST(ShippedPackTest, TeachesEveryLessonAndCanBeWon) {
  const std::string list = std::string(GRAINFALL_ASSETS_DIR) + "/levels/levels.json";
  const LevelSource source = LevelSource::Load(list, std::nullopt);
  ASSERT_GE(source.Levels().size(), 200u);
  std::set<int> colors;
  int hard = 0;
  for (const SourceLevel& level : source.Levels()) {
    EXPECT_FALSE(LevelValidator::HasErrors(LevelValidator::Check(level, true))) << level.place;
    for (const CellData& c : level.data.levelTemplate.cells) colors.insert(static_cast<int>(c.colorId));
    hard += level.data.isHardLevel;
  }
  EXPECT_EQ(colors.size(), 12u);
  EXPECT_GT(hard, 0);
  auto tutorialCells = [&](int i) {
    int n = 0;
    for (const CellData& c : source.Levels()[static_cast<size_t>(i)].data.levelTemplate.cells) n += c.isTutorialCell;
    return n;
  };
  // A tap lesson's hand points at a group, and every cell of it takes the tap.
  for (int i : {0, 5}) {
    const SolverModel model(source.Levels()[static_cast<size_t>(i)].data);
    ASSERT_GE(model.TutorialCell(), 0) << i;
    EXPECT_EQ(model.Group(model.Start(), model.TutorialCell()).size(), static_cast<size_t>(tutorialCells(i))) << i;
  }
  // Wider than the screen at the intro's zoom (10.8 world units at 1.3).
  for (int i : {8, 12, 13}) EXPECT_GT(source.Levels()[static_cast<size_t>(i)].data.levelTemplate.width * 1.3, 10.8);
}

// The buffer lesson's words tell the player to wait for the next form: its
// board is won by a player who lets everything settle, and lost by the same
// taps made as soon as the board is still, whatever the sand's flight time.
TEST(ShippedPackTest, TheBufferLessonIsLostByTappingWithoutWaiting) {
  const std::string list = std::string(GRAINFALL_ASSETS_DIR) + "/levels/levels.json";
  const LevelSource source = LevelSource::Load(list, 5);
  const SolverModel model(source.Levels().front().data);
  const Solution patient = Solver(model, {}).Solve(model.TutorialCell());
  ASSERT_TRUE(patient.found);
  for (float flight : LevelRater::kQuickFlights)
    EXPECT_EQ(QuickPace(model, flight, flight).Play(patient.taps).outcome, QuickPace::Outcome::Lost) << flight;
}

}  // namespace
}  // namespace gf
