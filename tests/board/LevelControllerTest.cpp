/*
 * Checks how the board files its cells and lets them go. The cells are held twice, in a list of
 * active ones and in a grid looked up by index, and most tests pin where the two agree or differ:
 * cells outside the grid, two at one index, cells removed or destroyed. The fixture's MakeBoard
 * sets the shared `board`, `boardNode` and `grid`, cells are added next, and only then does
 * CacheCells or Finish read them in. The last tests cover the current-board pointer, slots given
 * back, and where a group's arrow is placed and drawn.
 */
#include "board/LevelController.h"

#include <gtest/gtest.h>

#include "board/Cell.h"
#include "platform/render/RenderList.h"
#include "platform/core/SlotPool.h"
#include "tests/board/BoardFixture.h"

namespace gf::testing {
namespace {

class LevelControllerTest : public BoardFixture {};

struct CacheCase {
  int width, height;
  Vec3 position;
  Vec2i index;
};

TEST_F(LevelControllerTest, CacheCellsRoundsHalvesToEven) {
  // The grid is centred on its origin, so an index is the position plus (size - 1) / 2 on each
  // axis, then rounded. In the last case 1.4 + 1.5 = 2.9 gives 3 and -1.6 + 1.5 = -0.1 gives 0.
  // Having 0.5, 1.5 and 2.5 all present tells half-to-even from rounding halves up or down.
  const CacheCase cases[] = {
      {2, 1, {-0.5f, 0}, {0, 0}},
      {2, 1, {0.5f, 0}, {1, 0}},
      {3, 3, {0.5f, 0}, {2, 1}},   // 1.5 goes to 2
      {3, 3, {-0.5f, 0}, {0, 1}},  // 0.5 goes to 0
      {3, 3, {0, 1.5f}, {1, 2}},   // 2.5 goes to 2
      {4, 4, {1.4f, -1.6f}, {3, 0}},
  };
  for (const CacheCase& c : cases) {
    MakeBoard(c.width, c.height);
    Cell& cell = AddCellAt(c.position, ColorId::Blue, MoveDirection::Up);
    board->CacheCells();
    EXPECT_EQ(cell.Index, c.index) << c.width << "x" << c.height << " at " << c.position.x
                                    << ", " << c.position.y;
    EXPECT_EQ(board->GetCell(c.index), &cell);
    // MakeBoard leaves an earlier board in the scene, so each case takes its own away.
    engine.scene.DestroyNow(*boardNode);
  }
  // A position a little past the edge, such as the -0.1 above, still rounds into the grid and must
  // not warn.
  EXPECT_TRUE(engine.log.Lines().empty());
}

TEST_F(LevelControllerTest, CellOutsideTheGridIsKeptWithAWarning) {
  MakeBoard(3, 3);
  Cell& inside = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& far = AddCellAt({5, 0, 0}, ColorId::Blue, MoveDirection::Up, -1, "Far");
  board->CacheCells();

  // 5 + 1 = 6 and 0 + 1 = 1: the index is kept as worked out, not clamped to the grid.
  EXPECT_EQ(far.Index, (Vec2i{6, 1}));
  ASSERT_EQ(engine.log.Lines().size(), 1u);
  EXPECT_EQ(engine.log.Lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(engine.log.Lines()[0].text, "Cell Far out of grid: (6, 1)");
  // The list takes the stray cell too, in the order the cells were added; the grid keeps its size.
  EXPECT_EQ(board->ActiveCells(), (std::vector<Cell*>{&inside, &far}));
  ASSERT_EQ(board->Grid().size(), 3u);
  for (const CellRow& row : board->Grid()) EXPECT_EQ(row.cells.size(), 3u);
}

TEST_F(LevelControllerTest, LaterCellAtOneIndexTakesTheGridEntry) {
  MakeBoard(2, 2);
  Cell& first = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& second = AddCell(0, 0, ColorId::Red, MoveDirection::Up);
  board->CacheCells();
  EXPECT_EQ(board->GetCell({0, 0}), &second);
  // The cell that lost its entry is still active, so the list can hold a cell that GetCell does
  // not return.
  EXPECT_EQ(board->ActiveCells(), (std::vector<Cell*>{&first, &second}));
}

TEST_F(LevelControllerTest, CacheCellsSkipsDeeperNodesAndNodesWithoutCells) {
  MakeBoard(2, 2);
  Cell& cell = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  grid->CreateChild("Decoration");
  InstantiateCell(cell.Node(), CellData{}, library);  // a cell inside a cell is not on the board
  board->CacheCells();
  EXPECT_EQ(board->ActiveCells(), (std::vector<Cell*>{&cell}));
}

TEST_F(LevelControllerTest, GetCellOutsideTheGridFindsNothing) {
  MakeBoard(3, 2);
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 2; ++y) AddCell(x, y, ColorId::Blue, MoveDirection::Up);
  Finish();
  // One step past each side, then past both at once. The board is not square, so mixing up width
  // and height would let {0, 2} in and turn {2, 1} away.
  for (Vec2i index : {Vec2i{-1, 0}, Vec2i{0, -1}, Vec2i{3, 0}, Vec2i{0, 2}, Vec2i{3, 2}})
    EXPECT_EQ(board->GetCell(index), nullptr) << index.x << ", " << index.y;
  EXPECT_NE(board->GetCell({2, 1}), nullptr);
}

TEST_F(LevelControllerTest, RemoveCellTakesItOffAndStripsIt) {
  MakeBoard(2, 1);
  Cell& a = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& b = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Finish();
  board->RemoveCell(&a);

  EXPECT_EQ(board->GetCell({0, 0}), nullptr);
  EXPECT_EQ(board->GetCell({1, 0}), &b);
  EXPECT_EQ(board->ActiveCells(), (std::vector<Cell*>{&b}));
  EXPECT_TRUE(a.isSlowMoving);
  EXPECT_FALSE(a.showArrow);
  EXPECT_FALSE(a.Collider()->Enabled());
  EXPECT_FALSE(a.arrowSprite->ActiveSelf());
  // As first of the pair, a had its arrow at the group's centre, half a cell to the right; removal
  // puts it back on its own cell.
  EXPECT_EQ(a.arrowSprite->LocalPosition(), (Vec3{0, 0, 0}));
  EXPECT_FALSE(a.shadowSprite->IsVisible());
  ASSERT_TRUE(a.borders[3].renderer);  // shown toward b, so made
  // A border may have no renderer, which counts as hidden.
  for (const Border& border : a.borders)
    EXPECT_FALSE(border.renderer && border.renderer->IsVisible());
  EXPECT_TRUE(a.spriteRenderer->IsVisible());
  // The order follows the place in the array, so an empty place still uses up its number.
  for (size_t i = 0; i < a.Renderers().size(); ++i)
    if (a.Renderers()[i]) {
      EXPECT_EQ(a.Renderers()[i]->SortingOrder(), 30 + static_cast<int>(i));
    }

  board->RemoveCell(nullptr);
  EXPECT_EQ(board->ActiveCells().size(), 1u);
}

// A cell authored outside the grid has no entry: removing it must touch no
// memory outside the grid (the sanitizer build catches a stray write) and
// must still take it off the list.
TEST_F(LevelControllerTest, RemoveCellOutsideTheGridLeavesTheGridAlone) {
  MakeBoard(2, 2);
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y) AddCell(x, y, ColorId::Blue, MoveDirection::Up);
  // The three indexes come to (-2, 1), (1, 10) and (3, 1). Each is wrong on one axis only, so a
  // check of the other axis alone would let it through.
  Cell& left = AddCellAt({-3, 0.5f, 0}, ColorId::Red, MoveDirection::Up);
  Cell& above = AddCellAt({0.5f, 9, 0}, ColorId::Red, MoveDirection::Up);
  Cell& wide = AddCellAt({2.5f, 0.5f, 0}, ColorId::Red, MoveDirection::Up);  // column 3 of row 1
  Finish();

  for (Cell* outside : {&left, &above, &wide}) board->RemoveCell(outside);
  EXPECT_EQ(board->ActiveCells().size(), 4u);
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y) EXPECT_NE(board->GetCell({x, y}), nullptr);
  EXPECT_TRUE(wide.isSlowMoving);
}

TEST_F(LevelControllerTest, ClearDestroysEveryCellNode) {
  MakeBoard(2, 1);
  AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Finish();
  board->Clear();
  EXPECT_EQ(grid->ChildCount(), 0u);
  EXPECT_TRUE(board->ActiveCells().empty());
  // The rows stay, but their entries no longer reach destroyed cells.
  EXPECT_EQ(board->GetCell({0, 0}), nullptr);
}

TEST_F(LevelControllerTest, ADestroyedCellLeavesTheBoard) {
  MakeBoard(2, 1);
  Cell& a = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& b = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Finish();
  // The node goes without RemoveCell, so the board must drop both its list entry and its grid
  // entry, or they would point at a dead cell.
  engine.scene.DestroyNow(a.Node());
  EXPECT_EQ(board->ActiveCells(), (std::vector<Cell*>{&b}));
  EXPECT_EQ(board->GetCell({0, 0}), nullptr);
}

TEST_F(LevelControllerTest, InstanceFollowsTheNewestBoard) {
  MakeBoard(1, 1);
  LevelController* first = board;
  EXPECT_EQ(LevelController::instance, first);
  // The next MakeBoard overwrites `boardNode`, so the first board's node is kept here.
  SceneNode* firstNode = boardNode;
  MakeBoard(1, 1);
  EXPECT_EQ(LevelController::instance, board);
  // An older board going away must not clear the pointer, which by now belongs to the newer one.
  engine.scene.DestroyNow(*firstNode);
  EXPECT_EQ(LevelController::instance, board);
  engine.scene.DestroyNow(*boardNode);
  EXPECT_EQ(LevelController::instance, nullptr);
}

// Tiles come from the slot pools: one destroyed mid-move, and then the
// whole board with a group still on its way, leave nothing of theirs behind.
TEST_F(LevelControllerTest, ABoardTornDownMidMoveGivesBackEverySlot) {
  SetInPlay(true);
  // Counted before the board exists, so the final count must come back to exactly this.
  const size_t before = SlotPool::LiveSlots();
  MakeBoard(3, 3);
  // Each column is a group of its own, by colour and GroupId.
  for (int x = 0; x < 3; ++x)
    for (int y = 0; y < 3; ++y) AddCell(x, y, x == 1 ? ColorId::Red : ColorId::Blue, MoveDirection::Up, x);
  Finish();
  Frames(1);
  Tap(*board->GetCell({1, 0}));
  Tap(*board->GetCell({0, 0}));
  Frames(3);
  // Without a move still under way the teardown below would prove nothing.
  ASSERT_TRUE(board->GetCell({1, 0})->IsMoving());
  engine.scene.DestroyNow(board->GetCell({1, 1})->Node());
  Frames(2);
  engine.scene.Destroy(*boardNode);
  // Lets frames pass after Destroy, so that work left for later is done before the count.
  Frames(3);
  EXPECT_EQ(SlotPool::LiveSlots(), before);
}

TEST_F(LevelControllerTest, InitArrowsShowsOneArrowPerGroup) {
  // Two touching runs of one colour and direction, split by GroupId, and a
  // lone cell of another colour.
  MakeBoard(5, 1);
  Cell& a0 = AddCell(0, 0, ColorId::Blue, MoveDirection::Up, 1);
  Cell& a1 = AddCell(1, 0, ColorId::Blue, MoveDirection::Up, 1);
  Cell& a2 = AddCell(2, 0, ColorId::Blue, MoveDirection::Up, 1);
  Cell& b0 = AddCell(3, 0, ColorId::Blue, MoveDirection::Up, 2);
  Cell& b1 = AddCell(4, 0, ColorId::Blue, MoveDirection::Up, 2);
  Finish();

  EXPECT_TRUE(a0.ArrowActive());
  EXPECT_FALSE(a1.ArrowActive());
  EXPECT_FALSE(a2.ArrowActive());
  EXPECT_TRUE(b0.ArrowActive());
  EXPECT_FALSE(b1.ArrowActive());
  EXPECT_FALSE(a1.showArrow);
  // Each arrow sits on its first cell but at its group's centre.
  EXPECT_EQ(a0.arrowSprite->WorldPosition(), a1.Node().WorldPosition());
  // Two cells have their centre between them, at x = 1.5 for cells at 1 and 2, while the
  // three-cell run's centre falls on its middle cell.
  EXPECT_EQ(b0.arrowSprite->WorldPosition(),
            (b0.Node().WorldPosition() + b1.Node().WorldPosition()) * 0.5f);
}

TEST_F(LevelControllerTest, AGroupsArrowIsDrawnWhereverItsFirstCellIs) {
  // A long run whose first cell is off screen while the arrow, at the run's
  // centre, is on it.
  MakeBoard(41, 1);
  // The cells run from x = -20 to 20, so the arrow sits at 0, in the middle of the view, 20 units
  // from the cell that owns it.
  for (int x = 0; x < 41; ++x) AddCell(x, 0, ColorId::Blue, MoveDirection::Up, 1);
  Finish();
  engine.camera.position = {0, 0};
  engine.camera.orthographicSize = 2;
  engine.camera.screenSize = {100, 200};
  RenderList list;
  list.Build(engine.scene, engine.camera);
  int arrows = 0;
  for (const DrawItem& item : list.Items()) arrows += item.sprite == "arrow" ? 1 : 0;
  // Skipping the first cell's sprites along with the cell would give 0 here.
  EXPECT_EQ(arrows, 1);
  EXPECT_LT(list.Size(), 41u) << "the cells far off screen are passed by";
}

}  // namespace
}  // namespace gf::testing
