#include "board/GridGroups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "board/CellGroupCenterCalculator.h"
#include "board/CellMoveController.h"
#include "tests/board/BoardFixture.h"

namespace gf::testing {
namespace {

class GridGroupsTest : public BoardFixture {};

// Random boards of touching groups split by colour, direction and GroupId,
// with holes, on a scaled and shifted grid: the slot walk finds each group
// in the order the cell walk does, and puts its arrow on the same bits.
TEST_F(GridGroupsTest, AgreesWithTheCellWalksOnRandomBoards) {
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    std::mt19937 random(seed);
    const int width = 3 + static_cast<int>(random() % 8), height = 3 + static_cast<int>(random() % 8);
    MakeBoard(width, height, 0.37f);
    grid->SetLocalPosition({0.3f, -1.7f, 0});
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y) {
        if (random() % 6 == 0) continue;
        const ColorId color = random() % 3 == 0 ? ColorId::Red : ColorId::Blue;
        const MoveDirection direction = random() % 4 == 0 ? MoveDirection::Left : MoveDirection::Up;
        AddCell(x, y, color, direction, static_cast<int>(random() % 2));
      }
    board->CacheCells();
    GridGroups groups(*board);
    ASSERT_TRUE(groups.Covers()) << "seed " << seed;
    const auto lookup = [this](Vec2i index) { return board->GetCell(index); };
    std::vector<const Cell*> seen;
    for (Cell* cell : board->ActiveCells()) {
      const bool earlier = std::find(seen.begin(), seen.end(), cell) != seen.end();
      ASSERT_EQ(groups.Found(*cell), earlier) << "seed " << seed;
      if (earlier) continue;
      const std::vector<Cell*> want = CellMoveController::FindConnectedCells(*cell);
      ASSERT_EQ(groups.Find(*cell), want) << "seed " << seed;
      seen.insert(seen.end(), want.begin(), want.end());
      EXPECT_EQ(groups.ArrowWorldPosition(), CellGroupCenterCalculator::GetArrowWorldPosition(want, lookup))
          << "seed " << seed << ", group of " << want.size();
    }
    engine.scene.DestroyNow(*boardNode);
  }
}

// Where a cell is not its slot's (outside the grid, or two at one index),
// the slots cannot stand for the cells, and the board takes the cell walks.
TEST_F(GridGroupsTest, ABoardWhoseCellsAreNotAllInTheirSlotsIsNotCovered) {
  for (const bool outside : {true, false}) {
    MakeBoard(3, 1);
    AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
    AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
    if (outside) AddCellAt({-4, 0, 0}, ColorId::Red, MoveDirection::Up);
    else AddCell(1, 0, ColorId::Red, MoveDirection::Up);
    board->CacheCells();
    EXPECT_FALSE(GridGroups(*board).Covers()) << (outside ? "outside" : "shared slot");
    engine.scene.DestroyNow(*boardNode);
  }
}

TEST_F(GridGroupsTest, ACellOutsideTheGridStillShowsItsArrow) {
  MakeBoard(3, 1);
  Cell& a = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& b = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Cell& stray = AddCellAt({-4, 0, 0}, ColorId::Red, MoveDirection::Up);
  Finish();
  EXPECT_TRUE(a.ArrowActive());
  EXPECT_FALSE(b.ArrowActive());
  EXPECT_TRUE(stray.ArrowActive());
}

}  // namespace
}  // namespace gf::testing
