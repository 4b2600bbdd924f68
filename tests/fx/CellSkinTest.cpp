#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "board/Cell.h"
#include "board/CellTemplate.h"
#include "settings/SettingsManager.h"
#include "tests/board/BoardFixture.h"

namespace gf::testing {
namespace {

class CellSkinTest : public BoardFixture {
 protected:
  // A piece not made yet is not shown.
  static bool Shown(const Ref<SpriteView>& piece) { return piece && piece->Node().ActiveSelf(); }
  static std::set<MoveDirection> ShownBorders(const Cell& cell) {
    std::set<MoveDirection> shown;
    for (const Border& border : cell.borders)
      if (Shown(border.renderer)) shown.insert(border.Direction);
    return shown;
  }
  static std::set<CornerType> ShownCorners(const Cell& cell) {
    std::set<CornerType> shown;
    for (const InnerCorner& corner : cell.innerCorners)
      if (Shown(corner.Renderer)) shown.insert(corner.Type);
    return shown;
  }
  static bool FillShown(const Cell& cell) { return Shown(cell.centerFill); }
  static std::vector<std::string> ChildNames(const SceneNode& node) {
    std::vector<std::string> names;
    for (size_t i = 0; i < node.ChildCount(); ++i) names.push_back(node.Child(i).Name());
    return names;
  }
  // The node's sprites, in the order they are gathered for drawing.
  static std::vector<std::string> SpriteNames(const SceneNode& node) {
    std::vector<std::string> names;
    for (size_t i = 0; i < node.ComponentCount(); ++i)
      if (const auto* sprite = dynamic_cast<const SpriteView*>(&node.ComponentAt(i))) names.push_back(sprite->Sprite());
    return names;
  }
};

using D = MoveDirection;
using C = CornerType;

TEST_F(CellSkinTest, AnLShapeJoinsAlongItsInsideEdges) {
  MakeBoard(3, 3);
  Cell& corner = AddCell(0, 0, ColorId::Blue, D::Up);
  Cell& right = AddCell(1, 0, ColorId::Blue, D::Up);
  Cell& top = AddCell(0, 1, ColorId::Blue, D::Up);
  Finish();

  // A border is shown toward a neighbour of the same group, not on the outer side. The inner
  // corner appears where two such sides meet and the diagonal cell, here (1, 1), is absent.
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

  // The fill covers the point where the four cells meet. Only the lower left cell shows it, so it
  // is not drawn four times, and with each diagonal occupied no inner corner is needed.
  EXPECT_TRUE(FillShown(ll));
  for (Cell* cell : {&lr, &ul, &ur}) EXPECT_FALSE(FillShown(*cell));
  for (Cell* cell : {&ll, &lr, &ul, &ur}) EXPECT_TRUE(ShownCorners(*cell).empty());
  // Outward borders at the grid's edge stay hidden.
  EXPECT_EQ(ShownBorders(ll), (std::set<D>{D::Up, D::Right}));
  EXPECT_EQ(ShownBorders(ur), (std::set<D>{D::Down, D::Left}));
}

// Each cell differs from the next in exactly one thing: first the group id, then the direction,
// then the colour. Any one of them is enough to keep two cells apart.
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
  // 9 is no direction, so its step is zero and the neighbour looked up is the cell itself. That
  // always matches its own group, and the border shows although nothing stands beside the cell.
  cell.borders[0].Direction = static_cast<MoveDirection>(9);
  Finish();
  EXPECT_TRUE(Shown(cell.borders[0].renderer));
}

// Only the pieces a board shows are made, as sprites of the cell's own node
// after its body and shadow, in piece order however late each is made: so
// they are drawn as if every piece were built.
TEST_F(CellSkinTest, OnlyShownPiecesAreMadeAndTheyFollowTheCellsSpritesInPieceOrder) {
  MakeBoard(3, 3);
  AddCell(1, 0, ColorId::Blue, D::Up);
  Cell& middle = AddCell(1, 1, ColorId::Blue, D::Up);
  AddCell(1, 2, ColorId::Blue, D::Up);
  AddCell(2, 1, ColorId::Blue, D::Up);
  Finish();

  // Up, down and right; the corners up-right and down-right.
  EXPECT_EQ(SpriteNames(middle.Node()), (std::vector<std::string>{"tile", "shadow", "tile_edge_up", "tile_edge_down",
                                                                   "tile_edge_right", "tile_corner_ur", "tile_corner_dr"}));
  EXPECT_TRUE(ChildNames(middle.Node()).empty()) << "the group shows its arrow on another cell";
  EXPECT_FALSE(middle.borders[2].renderer.WasSet());
  EXPECT_FALSE(middle.centerFill.WasSet());
  EXPECT_EQ(middle.Renderers()[4], middle.borders[3].renderer);
  EXPECT_FALSE(middle.Renderers()[3].WasSet());

  // A neighbour to the left comes: its border and corners take their places.
  AddCell(0, 1, ColorId::Blue, D::Up);
  Finish();
  EXPECT_EQ(SpriteNames(middle.Node()),
            (std::vector<std::string>{"tile", "shadow", "tile_edge_up", "tile_edge_down", "tile_edge_left",
                                      "tile_edge_right", "tile_corner_ur", "tile_corner_ul", "tile_corner_dr",
                                      "tile_corner_dl"}));
  EXPECT_TRUE(middle.IsPieceShown(2));
  EXPECT_TRUE(middle.borders[2].renderer->IsVisible());
}

TEST_F(CellSkinTest, TheSymbolIsMadeWhenItFirstShowsBetweenTheArrowAndTheShadow) {
  MakeBoard(1, 1);
  Cell& cell = AddCell(0, 0, ColorId::Red, D::Up);
  Finish();
  loop.RunFrame();
  EXPECT_FALSE(cell.symbolSprite.WasSet());

  SettingsManager::SetSymbolsEnabled(true);
  cell.RefreshSymbol();
  ASSERT_TRUE(cell.symbolSprite);
  EXPECT_TRUE(cell.symbolSprite->Node().ActiveSelf());
  EXPECT_EQ(cell.symbolSprite->Sprite(), SymbolSprite(ColorId::Red));
  EXPECT_EQ(ChildNames(cell.Node()),
            (std::vector<std::string>{"Arrow", "Symbol"}));
  SettingsManager::SetSymbolsEnabled(false);
  cell.RefreshSymbol();
  EXPECT_FALSE(cell.symbolSprite->Node().ActiveSelf());
}

// A box turned by a multiple of 90 degrees about the origin, as a node
// turned so would carry it.
Rect TurnedBy(Rect box, float degrees) {
  const float a = degrees * kPi / 180;
  const float c = std::round(std::cos(a)), s = std::round(std::sin(a));
  const Vec2 p = box.center;
  return {{p.x * c - p.y * s, p.x * s + p.y * c}, c == 0 ? Vec2{box.size.y, box.size.x} : box.size};
}

bool Meet(const Rect& a, const Rect& b) {
  return a.Min().x < b.Max().x && b.Min().x < a.Max().x && a.Min().y < b.Max().y && b.Min().y < a.Max().y;
}

// On every group shape where the arrow can stand (on a cell, between two,
// on a block's corner, over a ring's hole) and for every way it points, no
// cell's symbol meets the group's arrow, and every symbol stays on its tile.
TEST_F(CellSkinTest, NoSymbolMeetsItsGroupsArrow) {
  struct Shape {
    const char* name;
    std::vector<Vec2i> cells;
  };
  const std::vector<Shape> shapes = {
      {"one", {{1, 1}}},
      {"row of two", {{0, 0}, {1, 0}}},
      {"column of two", {{0, 0}, {0, 1}}},
      {"row of three", {{0, 1}, {1, 1}, {2, 1}}},
      {"column of four", {{1, 0}, {1, 1}, {1, 2}, {1, 3}}},
      {"L", {{0, 0}, {1, 0}, {0, 1}}},
      {"block", {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
      {"block and tail", {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {2, 1}}},
      {"plus", {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}},
      {"ring", {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}},
  };
  const CellTemplateSettings settings;
  SettingsManager::SetSymbolsEnabled(true);
  for (const Shape& shape : shapes)
    for (D direction : {D::Up, D::Down, D::Left, D::Right}) {
      SCOPED_TRACE(std::string(shape.name) + ", direction " + std::to_string(static_cast<int>(direction)));
      if (boardNode) engine.scene.DestroyNow(*boardNode);
      MakeBoard(4, 4);
      std::vector<Cell*> cells;
      for (Vec2i at : shape.cells) cells.push_back(&AddCell(at.x, at.y, ColorId::Red, direction));
      Finish();
      loop.RunFrame();
      const SceneNode* arrow = nullptr;
      for (Cell* cell : cells)
        if (cell->ArrowActive()) arrow = cell->arrowSprite.Get();
      ASSERT_NE(arrow, nullptr);
      for (Cell* cell : cells) {
        ASSERT_TRUE(cell->symbolSprite);
        const SceneNode& symbol = cell->symbolSprite->Node();
        ASSERT_TRUE(symbol.ActiveInHierarchy());
        const Rect mark{symbol.LocalPosition().XY(), {settings.symbolSize, settings.symbolSize}};
        const Vec2 at = cell->Node().InverseTransformPoint(arrow->WorldPosition()).XY();
        for (Rect ink : {settings.arrowHead, settings.arrowShaft}) {
          Rect placed = TurnedBy(ink, arrow->LocalRotation());
          placed.center = placed.center + at;
          EXPECT_FALSE(Meet(mark, placed)) << "cell " << cell->Index.x << "," << cell->Index.y;
        }
        const float half = settings.bodySize / 2;
        EXPECT_TRUE((Rect{{0, 0}, {2 * half, 2 * half}}.Contains(mark.Min())));
        EXPECT_TRUE((Rect{{0, 0}, {2 * half, 2 * half}}.Contains(mark.Max())));
      }
    }
  SettingsManager::SetSymbolsEnabled(false);
}

// A piece first shown after the skin has changed the cell's pieces comes out
// as if it had been there all along: sorted, tinted, enabled as they are,
// and flashing back to the colour it was built with.
TEST_F(CellSkinTest, APieceMadeLateTakesWhatTheOthersWereGiven) {
  MakeBoard(2, 1);
  Cell& cell = AddCell(0, 0, ColorId::Blue, D::Up);
  Finish();
  const Rgba built = library.Get(ColorId::Blue).color;
  loop.RunFrame();
  // The right border does not exist yet. The cell has to remember the sort order and the disabled
  // state, because the second Finish makes that border only after both calls.
  cell.SetSortOrder(30);
  cell.SetActiveRenders(false);
  AddCell(1, 0, ColorId::Blue, D::Up);
  Finish();

  const Ref<SpriteView>& right = cell.borders[3].renderer;
  ASSERT_TRUE(right);
  // The right border has place 4 in the renderer array, and 30 + 4 = 34.
  EXPECT_EQ(right->SortingOrder(), 34);
  EXPECT_FALSE(right->Enabled());
  EXPECT_EQ(right->Color(), built);
  EXPECT_EQ(cell.Renderers()[4], right);
  // White is set only after the piece was made. When the flash is killed, the colour must return
  // to the one the piece was built with, not to the one it had when the flash began.
  right->SetColor(Rgba::White());
  cell.FlashRed();
  cell.hitFlash->Kill();
  EXPECT_EQ(right->Color(), built);
}

// The arrow of a cell whose group shows it elsewhere is never made; made
// late, it comes out as if it had been there all along.
TEST_F(CellSkinTest, AnArrowMadeLateTakesWhatTheOthersWereGiven) {
  MakeBoard(2, 1);
  AddCell(0, 0, ColorId::Blue, D::Up);
  Cell& cell = AddCell(1, 0, ColorId::Blue, D::Up);
  Finish();
  loop.RunFrame();
  ASSERT_FALSE(cell.arrowSprite.WasSet());
  EXPECT_FALSE(cell.ArrowActive());
  cell.SetSortOrder(30);
  cell.SetActiveRenders(false);
  cell.FlashRed();

  cell.SetArrowActive(true);
  ASSERT_TRUE(cell.arrowBorderSprite);
  EXPECT_TRUE(cell.ArrowActive());
  EXPECT_EQ(ChildNames(cell.Node()), (std::vector<std::string>{"Arrow"}));
  const SpriteView& outline = *cell.Renderers()[10];
  const SpriteView& arrow = *cell.Renderers()[11];
  EXPECT_EQ(&outline, cell.arrowBorderSprite.Get());
  EXPECT_EQ(outline.SortingOrder(), 40);
  EXPECT_EQ(arrow.SortingOrder(), 41);
  EXPECT_FALSE(outline.Enabled() || arrow.Enabled());
  cell.hitFlash->Kill();
  EXPECT_EQ(outline.Color(), library.Get(ColorId::Blue).color);
  EXPECT_EQ(arrow.Color(), CellTemplateSettings{}.arrowColor);
}

TEST_F(CellSkinTest, TheArrowTurnsToItsDirection) {
  const std::pair<MoveDirection, float> cases[] = {
      {D::Down, 180}, {D::Up, 0}, {D::Left, 90}, {D::Right, -90}, {static_cast<D>(5), 0}};
  MakeBoard(1, 1);
  Cell& cell = AddCell(0, 0, ColorId::Blue, D::Up);
  for (auto [direction, angle] : cases) {
    cell.SetDirection(direction);
    if (cell.arrowSprite) cell.UpdateArrowRotation();
    else cell.SetArrowActive(true);  // made when first shown, turned as it is made
    EXPECT_EQ(cell.arrowSprite->LocalRotation(), angle) << static_cast<int>(direction);
  }
}

TEST_F(CellSkinTest, TheFirstFrameTintsEveryPieceFromTheLibrary) {
  MakeBoard(1, 1);
  Cell& cell = AddCell(0, 0, ColorId::Red, D::Up);
  Finish();
  // Pretend the pieces came out of the template untinted.
  for (const Ref<SpriteView>& sprite : cell.Renderers())
    if (sprite) sprite->SetColor(Rgba::White());
  cell.pieceColor = Rgba::White();
  cell.spriteRenderer->SetSprite("");
  // The sprite is off while the flag is on, so the arrow can only be active later if the frame
  // acts on showArrow.
  cell.SetArrowActive(false);
  cell.showArrow = true;
  loop.RunFrame();

  const Rgba red = library.Get(ColorId::Red).color;
  EXPECT_EQ(cell.spriteRenderer->Color(), red);
  EXPECT_EQ(cell.spriteRenderer->Sprite(), "tile");
  // The pieces to come are tinted when they are made.
  EXPECT_EQ(cell.pieceColor, red);
  EXPECT_EQ(cell.arrowBorderSprite->Color(), red);
  EXPECT_TRUE(cell.ArrowActive());
}

TEST_F(CellSkinTest, InitRecoloursTheBodyAndTurnsTheArrow) {
  MakeBoard(1, 1);
  Cell& cell = AddCell(0, 0, ColorId::Blue, D::Up);
  cell.SetArrowActive(true);
  cell.Init(ColorId::Green, D::Left);
  EXPECT_EQ(cell.ColorId(), ColorId::Green);
  EXPECT_EQ(cell.MoveDirection(), D::Left);
  EXPECT_EQ(cell.spriteRenderer->Color(), library.Get(ColorId::Green).color);
  EXPECT_EQ(cell.spriteRenderer->Sprite(), "tile_none");
  EXPECT_EQ(cell.arrowSprite->LocalRotation(), 90);
}

TEST_F(CellSkinTest, RenderersComeInTheirDocumentedOrderAndCacheFillsAnEmptyArray) {
  MakeBoard(2, 2);
  Cell& cell = AddCell(0, 0, ColorId::Blue, D::Up);
  AddCell(1, 0, ColorId::Blue, D::Up);
  AddCell(0, 1, ColorId::Blue, D::Up);
  AddCell(1, 1, ColorId::Blue, D::Up);
  Finish();  // up, right and the fill are made
  // The places are fixed whether or not a piece exists: body 0, borders 1 to 4, inner corners 5 to
  // 8, fill 9, arrow border 10. Since the place is also added to the sort order, moving a piece in
  // the array changes what it is drawn over.
  ASSERT_EQ(cell.Renderers().size(), 12u);
  EXPECT_EQ(cell.Renderers()[0], cell.spriteRenderer);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(cell.Renderers()[1 + i], cell.borders[i].renderer);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(cell.Renderers()[5 + i], cell.innerCorners[i].Renderer);
  EXPECT_EQ(cell.Renderers()[9], cell.centerFill);
  EXPECT_EQ(cell.Renderers()[10], cell.arrowBorderSprite);

  cell.SetSortOrder(30);
  // The fill at place 9 gets 39, for example, even though no corner was made before it.
  for (size_t i = 0; i < cell.Renderers().size(); ++i)
    if (cell.Renderers()[i]) {
      EXPECT_EQ(cell.Renderers()[i]->SortingOrder(), 30 + static_cast<int>(i));
    }

  cell.SetActiveRenders(false);
  for (const Ref<SpriteView>& sprite : cell.Renderers()) EXPECT_FALSE(sprite && sprite->IsVisible());

  // Once emptied, the array is refilled from the sprites that exist. It then has no gaps, and the
  // fixed places checked above no longer hold.
  cell.renderers.clear();
  cell.Cache();
  // Every sprite of the subtree: the body, three pieces, the arrow's two
  // and the shadow (the symbol is not made while symbols are off).
  EXPECT_EQ(cell.Renderers().size(), 7u);
}

TEST_F(CellSkinTest, ScaledApplierFollowsTheDirectionsAxis) {
  MakeBoard(1, 1);
  // The axes get different scales so that a mix-up fails: up and down must read 3 from y, left and
  // right 2 from x. A value that is no direction gives the neutral factor 1.
  grid->SetLocalScale({2, 3, 1});
  Cell& cell = AddCell(0, 0, ColorId::Blue, D::Up);
  const std::pair<MoveDirection, float> cases[] = {
      {D::Up, 3}, {D::Down, 3}, {D::Left, 2}, {D::Right, 2}, {static_cast<D>(4), 1}};
  for (auto [direction, applier] : cases) {
    cell.SetDirection(direction);
    EXPECT_EQ(cell.GetScaledApplier(), applier);
  }
}

}  // namespace
}  // namespace gf::testing
