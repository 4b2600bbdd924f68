/*
 * Builds a board of scene nodes from level data and checks it as built, after Init and during
 * play. InstantiateBoard makes the board node, its grid, the cells and the forms manager; Init
 * then joins cells into groups, places the arrows and prepares the buffer slots; RemoveCell sends
 * a cell to the tray. The steps must run in that order. The level has four cells on a grid of
 * three by two, one of them outside it.
 */
#include "game/BoardTemplate.h"

#include <gtest/gtest.h>

#include "board/Cell.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "level/LevelList.h"
#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessLoop.h"
#include "tests/board/BoardFixture.h"
#include "tray/FormsManager.h"

namespace gf::testing {
namespace {

// Speed and the tutorial flag are not parameters; SetUp sets them afterwards on the one cell that
// needs them.
CellData MakeCell(std::string name, Vec3 position, Vec2i index, ColorId color,
                  MoveDirection direction, int groupId = -1) {
  CellData cell;
  cell.name = std::move(name);
  cell.position = position;
  cell.index = index;
  cell.colorId = color;
  cell.direction = direction;
  cell.groupId = groupId;
  return cell;
}

class BoardTemplateTest : public ::testing::Test {
 protected:
  Engine engine;
  HeadlessLoop loop = HeadlessLoop::WithDevices(engine, 1 / 60.f);
  CellLibrary library = TestLibrary();
  LevelData level;
  // Bound to a node of the engine, so it has to be declared after it.
  SceneNode& levelParent = engine.scene.CreateNode("Level");

  void SetUp() override {
    BoardData& board = level.levelTemplate;
    board.width = 3;
    board.height = 2;
    board.position = {0, 2.5f, 0};
    board.scale = 0.5f;
    // On this grid column x lies at x - 1 and row y at y - 0.5. A at (-1, -0.5) is therefore (0,
    // 0), while C at (1, 0.5) would be (2, 1) but is stored as (2, 0).
    board.cells = {
        MakeCell("A", {-1, -0.5f, 0}, {0, 0}, ColorId::Blue, MoveDirection::Up),
        MakeCell("B", {0, -0.5f, 0}, {1, 0}, ColorId::Blue, MoveDirection::Up),
        // Stored index wins over the one its position would give.
        MakeCell("C", {1, 0.5f, 0}, {2, 0}, ColorId::Red, MoveDirection::Left, 4),
        MakeCell("Far", {6, 0, 0}, {7, 0}, ColorId::Red, MoveDirection::Right),
    };
    board.cells[1].speed = 6;
    board.cells[1].isTutorialCell = true;
  }
};

TEST_F(BoardTemplateTest, BuildsTheBoardFromItsFile) {
  LevelController& board = InstantiateBoard(levelParent, level, library);

  EXPECT_EQ(LevelController::instance, &board);
  EXPECT_EQ(board.Node().Name(), "Board");
  EXPECT_EQ(board.Node().Parent(), &levelParent);
  ASSERT_EQ(levelParent.ChildCount(), 1u);  // no staging node left behind
  EXPECT_EQ(board.width, 3);
  EXPECT_EQ(board.height, 2);
  ASSERT_NE(FormsManager::Instance, nullptr);
  EXPECT_EQ(&FormsManager::Instance->Node(), &board.Node());
  EXPECT_EQ(board.formsManager.Get(), FormsManager::Instance);

  SceneNode* grid = board.GridRoot();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->Parent(), &board.Node());
  EXPECT_EQ(grid->LocalPosition(), (Vec3{0, 2.5f, 0}));
  EXPECT_EQ(grid->LocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));

  ASSERT_EQ(grid->ChildCount(), 4u);
  ASSERT_EQ(board.ActiveCells().size(), 4u);
  const char* names[] = {"A", "B", "C", "Far"};
  // Grid children and active cells both keep the order of the level data, which the lookups by
  // number in these tests rely on.
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(grid->Child(i).Name(), names[i]);
    EXPECT_EQ(board.ActiveCells()[i], grid->Child(i).GetComponent<Cell>());
  }
  const Cell& b = *board.ActiveCells()[1];
  Cell& c = *board.ActiveCells()[2];
  EXPECT_EQ(b.Speed(), 6);
  EXPECT_TRUE(b.isTutorialCell);
  EXPECT_EQ(c.GetGroupId(), 4);
  EXPECT_EQ(c.MoveDirection(), MoveDirection::Left);
  EXPECT_EQ(c.Index, (Vec2i{2, 0}));
  EXPECT_EQ(board.GetCell({2, 0}), &c);
  // Empty, because C was filed under its stored index and not under its position.
  EXPECT_EQ(board.GetCell({2, 1}), nullptr);
  // Column 7 is beyond the width of 3, yet the cell is still built and active.
  EXPECT_EQ(board.ActiveCells()[3]->Index, (Vec2i{7, 0}));
  // The loader reported the out-of-grid cell already; the template does not.
  EXPECT_TRUE(engine.log.Lines().empty());

  // Every cell woke with its fields in place: its flash keeps the tinted colours.
  EXPECT_EQ(c.wakeColors[0], library.Get(ColorId::Red).color);
  EXPECT_EQ(c.Collider()->Node().GetComponent<Cell>(), &c);
  EXPECT_FALSE(c.sandParticle.WasSet()) << "the sand waits for the cell to leave";
  ASSERT_TRUE(c.Sand());

  // Both instance pointers are static and outlive the fixture, so destroying the board has to
  // clear them.
  engine.scene.DestroyNow(board.Node());
  EXPECT_EQ(LevelController::instance, nullptr);
  EXPECT_EQ(FormsManager::Instance, nullptr);
}

TEST_F(BoardTemplateTest, InitJoinsGroupsAndPlacesOneArrowEach) {
  LevelController& board = InstantiateBoard(levelParent, level, library);
  board.Init(level);
  const auto& cells = board.ActiveCells();
  // A and B are neighbours with the same colour and direction, so they form one group whose arrow
  // A carries. C and Far each keep their own.
  EXPECT_TRUE(cells[0]->ArrowActive());
  EXPECT_FALSE(cells[1]->ArrowActive());
  EXPECT_TRUE(cells[2]->ArrowActive());
  EXPECT_TRUE(cells[3]->ArrowActive());
  // The arrow sits halfway between the two: in grid units A at (-1, -0.5) and B at (0, -0.5) give
  // (-0.5, -0.5).
  EXPECT_EQ(cells[0]->arrowSprite->WorldPosition(),
            (cells[0]->Node().WorldPosition() + cells[1]->Node().WorldPosition()) * 0.5f);
  EXPECT_TRUE(cells[0]->borders[3].renderer->IsVisible());  // right, toward B
  EXPECT_EQ(board.formsManager->bufferSlots.size(), 6u);
}

TEST_F(BoardTemplateTest, ACellRemovedFromOutsideTheGridStillGoesToTheTray) {
  LevelController& board = InstantiateBoard(levelParent, level, library);
  board.Init(level);
  GameManager& game = engine.scene.CreateNode("Game").AddComponent<GameManager>();
  // Gives the new game manager its start-up frame before play is switched on.
  loop.RunFrame();
  game.SetIsGame(true);

  Cell* far = board.ActiveCells()[3];
  board.RemoveCell(far);
  EXPECT_EQ(board.ActiveCells().size(), 3u);
  EXPECT_TRUE(far->isSlowMoving);
  // Row 0 stays full: removing the cell at (7, 0) must not empty a slot of the grid.
  for (int x = 0; x < 3; ++x) EXPECT_NE(board.GetCell({x, 0}), nullptr);
  EXPECT_EQ(board.formsManager->bufferSlots[0]->OccupiedCell(), far);
}

}  // namespace
}  // namespace gf::testing
