/*
 * Checks where a cell group's arrow is placed, in world space, for groups found by the real
 * connected-cell search on a small board. Expected spots are written as grid indices and taken
 * through the grid's transform, so position and scale are covered too. Two further tests pass the
 * calculator a group or lookup made by hand, for cases the board would not give.
 */
#include "board/CellGroupCenterCalculator.h"

#include <gtest/gtest.h>

#include "board/CellMoveController.h"
#include "tests/board/BoardFixture.h"

namespace gf::testing {
namespace {

class CellGroupCenterCalculatorTest : public BoardFixture {};

struct Shape {
  const char* name;
  std::vector<Vec2i> cells;  // the first is where the group search starts
  Vec2 arrowAt;              // in grid indices; may fall between cells
};

TEST_F(CellGroupCenterCalculatorTest, PlacesTheArrowByTheGroupsShape) {
  // A single chain with two ends expects the middle of its path: the snake's fourth of seven
  // cells, (1, 2). Shapes without exactly two ends expect their bounding-box centre, as the tailed
  // block does at (1, 0.5).
  const Shape shapes[] = {
      {"one cell", {{2, 2}}, {2, 2}},
      {"row of five", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, {2, 0}},
      {"row of four", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, {1.5f, 0}},
      {"L of three", {{0, 0}, {1, 0}, {0, 1}}, {0, 0}},
      {"2 x 2 block", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0.5f, 0.5f}},
      {"block with a tail", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 0}}, {1, 0.5f}},
      {"ring of eight",
       {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
       {1, 1}},
      {"plus", {{1, 1}, {1, 0}, {0, 1}, {2, 1}, {1, 2}}, {1, 1}},
      {"snake", {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {2, 1}, {2, 0}}, {1, 2}},
  };
  for (const Shape& shape : shapes) {
    MakeBoard(5, 5, 0.5f);
    // Offset and half scale tell world from local results: index (1, 2) is local (-1, 0), world
    // (0.5, 2).
    grid->SetLocalPosition({1, 2, 0});
    std::vector<Cell*> cells;
    for (Vec2i at : shape.cells) cells.push_back(&AddCell(at.x, at.y, ColorId::Blue, MoveDirection::Up));
    board->CacheCells();
    const std::vector<Cell*> group = CellMoveController::FindConnectedCells(*cells.front());
    ASSERT_EQ(group.size(), cells.size()) << shape.name;

    const Vec3 got = CellGroupCenterCalculator::GetArrowWorldPosition(
        group, [this](Vec2i i) { return board->GetCell(i); });
    const Vec3 want = grid->TransformPoint(PositionOf(shape.arrowAt));
    EXPECT_NEAR(got.x, want.x, 1e-5f) << shape.name;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << shape.name;
    // MakeBoard overwrites the fixture's pointers, so the old board must go first or its cells
    // would linger in the scene.
    engine.scene.DestroyNow(*boardNode);
  }
}

TEST_F(CellGroupCenterCalculatorTest, AnEmptyGroupGivesTheOrigin) {
  EXPECT_EQ(CellGroupCenterCalculator::GetArrowWorldPosition({}, [](Vec2i) { return nullptr; }),
            (Vec3{0, 0, 0}));
}

TEST_F(CellGroupCenterCalculatorTest, EndCellsCountOnlyMembersTheLookupReturns) {
  // A row of three where the lookup hides the middle cell: no cell has
  // exactly one neighbour, so the bounding-box centre is used.
  MakeBoard(3, 1);
  Cell& a = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& b = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Cell& c = AddCell(2, 0, ColorId::Blue, MoveDirection::Up);
  board->CacheCells();
  // With b hidden, a and c count no neighbours while b still counts two.
  const auto lookup = [&](Vec2i i) { return i == b.Index ? nullptr : board->GetCell(i); };
  CellGroupCenterCalculator::CellSet set;
  for (Cell* cell : {&a, &b, &c}) {
    set.order.push_back(cell);
    set.members.insert(cell);
  }
  EXPECT_TRUE(CellGroupCenterCalculator::GetEndCells(set, lookup).empty());
}

}  // namespace
}  // namespace gf::testing
