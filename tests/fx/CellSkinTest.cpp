#include <gtest/gtest.h>

#include <set>

#include "board/Cell.h"
#include "tests/board/BoardFixture.h"

namespace gf::testing {
namespace {

class CellSkinTest : public BoardFixture {
 protected:
  static std::set<MoveDirection> ShownBorders(const Cell& cell) {
    std::set<MoveDirection> shown;
    for (const Border& border : cell.borders)
      if (border.renderer->Node().ActiveSelf()) shown.insert(border.Direction);
    return shown;
  }
  static std::set<CornerType> ShownCorners(const Cell& cell) {
    std::set<CornerType> shown;
    for (const InnerCorner& corner : cell.innerCorners)
      if (corner.Renderer->Node().ActiveSelf()) shown.insert(corner.Type);
    return shown;
  }
  static bool FillShown(const Cell& cell) { return cell.centerFill->Node().ActiveSelf(); }
};

using D = MoveDirection;
using C = CornerType;

TEST_F(CellSkinTest, AnLShapeJoinsAlongItsInsideEdges) {
  MakeBoard(3, 3);
  Cell& corner = AddCell(0, 0, ColorId::Blue, D::Up);
  Cell& right = AddCell(1, 0, ColorId::Blue, D::Up);
  Cell& top = AddCell(0, 1, ColorId::Blue, D::Up);
  Finish();

  EXPECT_EQ(ShownBorders(corner), (std::set<D>{D::Up, D::Right}));
  EXPECT_EQ(ShownCorners(corner), (std::set<C>{C::UpRight}));
  EXPECT_EQ(ShownBorders(right), (std::set<D>{D::Left}));
  EXPECT_EQ(ShownBorders(top), (std::set<D>{D::Down}));
  for (Cell* cell : {&corner, &right, &top}) EXPECT_FALSE(FillShown(*cell));
  EXPECT_TRUE(ShownCorners(right).empty());
  EXPECT_TRUE(ShownCorners(top).empty());
}

TEST_F(CellSkinTest, AFullBlockHasOneCentreFillAndNoInnerCorner) {
  MakeBoard(2, 2);
  Cell& ll = AddCell(0, 0, ColorId::Blue, D::Up);
  Cell& lr = AddCell(1, 0, ColorId::Blue, D::Up);
  Cell& ul = AddCell(0, 1, ColorId::Blue, D::Up);
  Cell& ur = AddCell(1, 1, ColorId::Blue, D::Up);
  Finish();

  EXPECT_TRUE(FillShown(ll));
  for (Cell* cell : {&lr, &ul, &ur}) EXPECT_FALSE(FillShown(*cell));
  for (Cell* cell : {&ll, &lr, &ul, &ur}) EXPECT_TRUE(ShownCorners(*cell).empty());
  // Outward borders at the grid's edge stay hidden.
  EXPECT_EQ(ShownBorders(ll), (std::set<D>{D::Up, D::Right}));
  EXPECT_EQ(ShownBorders(ur), (std::set<D>{D::Down, D::Left}));
}

TEST_F(CellSkinTest, CellsOfAnotherGroupAreNotJoined) {
  MakeBoard(4, 1);
  Cell& lone = AddCell(0, 0, ColorId::Blue, D::Up, 1);
  Cell& otherGroup = AddCell(1, 0, ColorId::Blue, D::Up, 2);
  Cell& otherDirection = AddCell(2, 0, ColorId::Blue, D::Down, 2);
  Cell& otherColour = AddCell(3, 0, ColorId::Red, D::Down, 2);
  Finish();
  for (Cell* cell : {&lone, &otherGroup, &otherDirection, &otherColour}) {
    EXPECT_TRUE(ShownBorders(*cell).empty());
    EXPECT_TRUE(ShownCorners(*cell).empty());
    EXPECT_FALSE(FillShown(*cell));
  }
}

TEST_F(CellSkinTest, ABorderWithNoSideTestsTheCellsOwnIndex) {
  MakeBoard(2, 1);
  Cell& cell = AddCell(0, 0, ColorId::Blue, D::Up);
  cell.borders[0].Direction = static_cast<MoveDirection>(9);
  Finish();
  EXPECT_TRUE(cell.borders[0].renderer->Node().ActiveSelf());
}

TEST_F(CellSkinTest, TheArrowTurnsToItsDirection) {
  const std::pair<MoveDirection, float> cases[] = {
      {D::Up, 0}, {D::Down, 180}, {D::Left, 90}, {D::Right, -90}, {static_cast<D>(5), 0}};
  MakeBoard(1, 1);
  Cell& cell = AddCell(0, 0, ColorId::Blue, D::Up);
  for (auto [direction, angle] : cases) {
    cell.direction = direction;
    cell.UpdateArrowRotation();
    EXPECT_EQ(cell.arrowSprite->LocalRotation(), angle) << static_cast<int>(direction);
  }
}

TEST_F(CellSkinTest, TheFirstFrameTintsEveryPieceFromTheLibrary) {
  MakeBoard(1, 1);
  Cell& cell = AddCell(0, 0, ColorId::Red, D::Up);
  Finish();
  // Pretend the pieces came out of the template untinted.
  for (const Ref<SpriteView>& sprite : cell.Renderers()) sprite->SetColor(Rgba::White());
  cell.spriteRenderer->SetSprite("");
  cell.SetArrowActive(false);
  cell.showArrow = true;
  loop.RunFrame();

  const Rgba red = library.Get(ColorId::Red).color;
  EXPECT_EQ(cell.spriteRenderer->Color(), red);
  EXPECT_EQ(cell.spriteRenderer->Sprite(), "tile");
  for (const Border& border : cell.borders) EXPECT_EQ(border.renderer->Color(), red);
  for (const InnerCorner& corner : cell.innerCorners) EXPECT_EQ(corner.Renderer->Color(), red);
  EXPECT_EQ(cell.centerFill->Color(), red);
  EXPECT_EQ(cell.arrowBorderSprite->Color(), red);
  EXPECT_TRUE(cell.ArrowActive());
}

TEST_F(CellSkinTest, InitRecoloursTheBodyAndTurnsTheArrow) {
  MakeBoard(1, 1);
  Cell& cell = AddCell(0, 0, ColorId::Blue, D::Up);
  cell.Init(ColorId::Green, D::Left);
  EXPECT_EQ(cell.ColorId(), ColorId::Green);
  EXPECT_EQ(cell.MoveDirection(), D::Left);
  EXPECT_EQ(cell.spriteRenderer->Color(), library.Get(ColorId::Green).color);
  EXPECT_EQ(cell.spriteRenderer->Sprite(), "tile_none");
  EXPECT_EQ(cell.arrowSprite->LocalRotation(), 90);
}

TEST_F(CellSkinTest, RenderersComeInTheirDocumentedOrderAndCacheFillsAnEmptyArray) {
  MakeBoard(1, 1);
  Cell& cell = AddCell(0, 0, ColorId::Blue, D::Up);
  ASSERT_EQ(cell.Renderers().size(), 12u);
  EXPECT_EQ(cell.Renderers()[0], cell.spriteRenderer);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(cell.Renderers()[1 + i], cell.borders[i].renderer);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(cell.Renderers()[5 + i], cell.innerCorners[i].Renderer);
  EXPECT_EQ(cell.Renderers()[9], cell.centerFill);
  EXPECT_EQ(cell.Renderers()[10], cell.arrowBorderSprite);

  cell.SetSortOrder(30);
  for (size_t i = 0; i < cell.Renderers().size(); ++i)
    EXPECT_EQ(cell.Renderers()[i]->SortingOrder(), 30 + static_cast<int>(i));

  cell.SetActiveRenders(false);
  for (const Ref<SpriteView>& sprite : cell.Renderers()) EXPECT_FALSE(sprite->IsVisible());

  cell.renderers.clear();
  cell.Cache();
  EXPECT_EQ(cell.Renderers().size(), 14u);  // every sprite of the subtree, the shadow and symbol too
}

TEST_F(CellSkinTest, ScaledApplierFollowsTheDirectionsAxis) {
  MakeBoard(1, 1);
  grid->SetLocalScale({2, 3, 1});
  Cell& cell = AddCell(0, 0, ColorId::Blue, D::Up);
  const std::pair<MoveDirection, float> cases[] = {
      {D::Up, 3}, {D::Down, 3}, {D::Left, 2}, {D::Right, 2}, {static_cast<D>(4), 1}};
  for (auto [direction, applier] : cases) {
    cell.direction = direction;
    EXPECT_EQ(cell.GetScaledApplier(), applier);
  }
}

}  // namespace
}  // namespace gf::testing
