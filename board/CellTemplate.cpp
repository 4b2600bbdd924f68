#include "board/CellTemplate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "board/Cell.h"
#include "records/CellLibrary.h"
#include "fx/CellSkin.h"
#include "fx/SandParticlePathFollower.h"
#include "fx/SandSettings.h"
#include "platform/physics/BoxCollider.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"
#include "platform/core/SlotPool.h"
#include "platform/render/SpriteView.h"
#include "settings/SettingsManager.h"

namespace gf {
namespace {

struct BorderPiece {
  MoveDirection direction;
  const char* sprite;
  const char* name;
  Vec2 side;  // which side of the cell, as a unit step
};

constexpr std::array<BorderPiece, 4> kBorders{{
    {MoveDirection::Up, "tile_edge_up", "BorderUp", {0, 1}},
    {MoveDirection::Down, "tile_edge_down", "BorderDown", {0, -1}},
    {MoveDirection::Left, "tile_edge_left", "BorderLeft", {-1, 0}},
    {MoveDirection::Right, "tile_edge_right", "BorderRight", {1, 0}},
}};

struct CornerPiece {
  CornerType type;
  const char* sprite;
  const char* name;
  Vec2 corner;  // which corner of the cell, as signs
};

constexpr std::array<CornerPiece, 4> kCorners{{
    {CornerType::UpRight, "tile_corner_ur", "CornerUpRight", {1, 1}},
    {CornerType::UpLeft, "tile_corner_ul", "CornerUpLeft", {-1, 1}},
    {CornerType::DownRight, "tile_corner_dr", "CornerDownRight", {1, -1}},
    {CornerType::DownLeft, "tile_corner_dl", "CornerDownLeft", {-1, -1}},
}};

SpriteView& AddSprite(SceneNode& node, std::string sprite, Vec2 size, Rgba color, int sortingOrder,
                      Vec2 offset = {0, 0}) {
  return node.AddComponent<SpriteView>(SpriteView::Look{std::move(sprite), size, offset, color, sortingOrder});
}

static_assert(kBorders.size() == Cell::kBorderPieces && kCorners.size() == Cell::kCornerPieces);

struct PiecePlace {
  const char* name;
  const char* sprite;
  Vec2 at;
  Vec2 size;
};

// Where piece `piece` of a cell sits and how big it is.
PiecePlace PlaceOf(size_t piece, float body, float overlap) {
  const float gap = 1 - body;                    // between the bodies of two neighbours
  const float edge = body * 0.5f + gap * 0.25f;  // centre of a cell's half of the gap
  if (piece < kBorders.size()) {
    const BorderPiece& border = kBorders[piece];
    const float thickness = gap * 0.5f + overlap;
    const Vec2 size = border.side.x != 0 ? Vec2{thickness, body} : Vec2{body, thickness};
    return {border.name, border.sprite, border.side * (0.5f - thickness * 0.5f), size};
  }
  piece -= kBorders.size();
  if (piece < kCorners.size()) {
    const CornerPiece& corner = kCorners[piece];
    return {corner.name, corner.sprite, corner.corner * edge, {gap * 0.5f, gap * 0.5f}};
  }
  // The centre fill sits on the corner shared with the cells at +x, +y and
  // +x+y: one per full 2 x 2 block of a group.
  return {"CenterFill", "tile_fill", {0.5f, 0.5f}, {gap, gap}};
}

}  // namespace

SpriteView& MakeCellPiece(Cell& cell, size_t piece) {
  SceneNode& cellNode = cell.Node();
  // The pieces are the last of the cell node's components, in piece order:
  // they are gathered for drawing (and so drawn, among equal sorting
  // orders) as if every piece were built.
  size_t after = 0;
  for (size_t i = piece + 1; i < Cell::kPieceCount; ++i)
    if (const Ref<SpriteView>* made = cell.PieceRef(i); made && *made) ++after;
  const CellTemplateSettings& settings = *cell.madeWith;
  const PiecePlace place = PlaceOf(piece, settings.bodySize, settings.borderOverlap);
  const size_t slot = 1 + piece;  // its renderer follows the body's
  const int order = cell.pieceSortBase + (cell.pieceSortSpread ? static_cast<int>(slot) : 0);
  SpriteView& sprite = cellNode.AddComponentAt<SpriteView>(
      cellNode.ComponentCount() - after, SpriteView::Look{place.sprite, place.size, place.at, cell.pieceColor, order});
  // Made to show: drawn at once, unless the cell's renderers are off.
  sprite.SetEnabled(cell.renderersEnabled);
  if (Ref<SpriteView>* ref = cell.PieceRef(piece)) *ref = sprite;
  if (slot < cell.renderers.size() && !cell.renderers[slot].WasSet()) cell.renderers[slot] = sprite;
  if (cell.hitFlash) cell.hitFlash->Adopt(slot, sprite);
  return sprite;
}

SceneNode& MakeCellArrow(Cell& cell) {
  const CellTemplateSettings& settings = *cell.madeWith;
  // The first of the cell's children. The outline and the arrow share one
  // node, so they turn and hide as one.
  SceneNode& arrow = cell.Node().CreateChild("Arrow", 0);
  arrow.Reserve(0, 2);
  arrow.SetLocalRotation(CellSkin::ArrowAngle(cell.MoveDirection()));
  const auto sprite = [&](size_t slot, const char* name, float size, Rgba color, int order) -> SpriteView& {
    SpriteView& view = AddSprite(arrow, name, {size, size}, color,
                                 cell.pieceSortSpread ? cell.pieceSortBase + static_cast<int>(slot) : order);
    view.SetEnabled(cell.renderersEnabled);
    if (slot < cell.renderers.size() && !cell.renderers[slot].WasSet()) cell.renderers[slot] = view;
    if (cell.hitFlash) cell.hitFlash->Adopt(slot, view);
    return view;
  };
  // Its renderers close the template's list: the outline, then the arrow.
  const size_t outlineSlot = Cell::kTemplateRenderers - 2;
  cell.arrowBorderSprite = sprite(outlineSlot, "arrow_outline", settings.arrowOutlineSize, cell.pieceColor,
                                  settings.arrowOutlineSortingOrder);
  sprite(outlineSlot + 1, "arrow", settings.arrowSize, settings.arrowColor, settings.arrowSortingOrder);
  cell.arrowSprite = arrow;
  return arrow;
}

SpriteView& MakeCellSymbol(Cell& cell) {
  const CellTemplateSettings& settings = *cell.madeWith;
  // Just after the arrow, before the effects, where the template would have
  // put it.
  const SceneNode* arrow = cell.arrowSprite.Get();
  SceneNode& cellNode = cell.Node();
  const size_t at = arrow ? static_cast<size_t>(arrow->SiblingIndex()) + 1 : 0;
  SceneNode& symbol = cellNode.CreateChild("Symbol", at);
  symbol.SetActive(false);
  symbol.SetLocalPosition(Vec3(SymbolPlace(settings, cell.groupArrowAt, cell.MoveDirection())));
  SpriteView& sprite = AddSprite(symbol, SymbolSprite(cell.symbolColorId),
                                 {settings.symbolSize, settings.symbolSize}, Rgba::White(),
                                 settings.symbolSortingOrder);
  cell.symbolSprite = sprite;
  return sprite;
}

namespace {

// A box turned about the origin as the arrow turns: up 0, left 90, down 180,
// right -90 degrees.
Rect Turned(Rect box, MoveDirection direction) {
  const Vec2 c = box.center;
  const Vec2 flipped{box.size.y, box.size.x};
  switch (direction) {
    case MoveDirection::Down: return {{-c.x, -c.y}, box.size};
    case MoveDirection::Left: return {{-c.y, c.x}, flipped};
    case MoveDirection::Right: return {{c.y, -c.x}, flipped};
    default: return box;
  }
}

bool Meet(const Rect& a, const Rect& b) {
  return a.Min().x < b.Max().x && b.Min().x < a.Max().x && a.Min().y < b.Max().y && b.Min().y < a.Max().y;
}

}  // namespace

std::array<Rect, 2> ArrowBoxes(const CellTemplateSettings& settings, Vec2 at, MoveDirection direction) {
  std::array<Rect, 2> boxes{Turned(settings.arrowHead, direction), Turned(settings.arrowShaft, direction)};
  for (Rect& box : boxes) box.center = box.center + at;
  return boxes;
}

Vec2 SymbolPlace(const CellTemplateSettings& settings, Vec2 arrowAt, MoveDirection direction) {
  const float k = settings.bodySize * 0.5f - settings.symbolInset - settings.symbolSize * 0.5f;
  const Vec2 size{settings.symbolSize, settings.symbolSize};
  const std::array<Rect, 2> arrow = ArrowBoxes(settings, arrowAt, direction);
  const std::array<Vec2, 4> corners{{{-k, k}, {k, k}, {-k, -k}, {k, -k}}};
  for (Vec2 corner : corners)
    if (!Meet({corner, size}, arrow[0]) && !Meet({corner, size}, arrow[1])) return corner;
  return corners[0];
}

ParticleEmitter& MakeCellTapVfx(Cell& cell) {
  // Just before the sand, where the template would have put it. Its
  // particles draw in tree order; made late, it joins the particle world
  // last, which a burst-only emitter may: it draws random numbers only as
  // it plays.
  SceneNode& cellNode = cell.Node();
  const SandParticlePathFollower* sand = cell.sandParticle.Get();
  const size_t at = sand ? static_cast<size_t>(sand->Node().SiblingIndex()) : cellNode.ChildCount();
  SceneNode& tapNode = cellNode.CreateChild("TapVfx", at);
  ParticleEmitter& tap = tapNode.AddComponent<ParticleEmitter>(cell.madeWith->tapVfx);
  tap.SetStartColor(cell.tapColor);
  cell.tapVfx = tap;
  return tap;
}

SandParticlePathFollower& MakeCellSand(Cell& cell) {
  SandParticlePathFollower& sand = AddSandEmitter(cell.Node().CreateChild("Sand"), cell.madeWith->sand);
  // The follower steers with the engine's random numbers: it must draw them
  // where the one built with the cell would have, just after the cell.
  cell.GetScene().PlaceAfter(sand, cell);
  cell.sandParticle = sand;
  // What the cell's start and its symbol switch gave the sand meanwhile.
  if (cell.HasStarted() && cell.cellLibrary) sand.SetColor(cell.tapColor);
  const ColorId color = cell.ColorId();
  if (IsPlayColor(static_cast<int>(color)))
    sand.SetGrainSymbol(SettingsManager::SymbolsEnabled() ? SymbolSprite(color) : "");
  return sand;
}

Cell& InstantiateCell(SceneNode& parent, const CellData& data, const CellLibrary& library,
                      const CellTemplateSettings& settings) {
  return InstantiateCell(parent, data, library, std::make_shared<const CellTemplateSettings>(settings));
}

Cell& InstantiateCell(SceneNode& parent, const CellData& data, const CellLibrary& library,
                      std::shared_ptr<const CellTemplateSettings> shared) {
  const CellTemplateSettings& settings = *shared;
  // What a moving board's frame walks over, tile by tile (the node, the
  // cell, its collider), lies apart from the rest of the tile.
  std::optional<SlotPool::Apart> apart(std::in_place);
  SceneNode& node = parent.CreateChild(data.name);
  // No children yet (its arrow, symbol, effects and sand come later, if
  // ever); the cell, its body, its shadow, its collider and the two joining
  // pieces a cell in a line of its group shows.
  node.Reserve(0, 6);
  // Built inactive, so that the cell wakes with every field in place.
  node.SetActive(false);
  node.SetLocalPosition(data.position);

  const Rgba tint = library.ColorOf(data.colorId);
  const float body = settings.bodySize;
  const float gap = 1 - body;  // between the bodies of two neighbours
  const int order = settings.bodySortingOrder;

  Cell& cell = node.AddComponent<Cell>();
  cell.renderers.reserve(12);
  cell.SetSpeed(data.speed);
  cell.SetDirection(data.direction);
  cell.SetColorId(data.colorId);
  cell.cellLibrary = &library;
  cell.Index = data.index;
  cell.SetGroupId(data.groupId);
  cell.isTutorialCell = data.isTutorialCell;
  cell.madeWith = std::move(shared);
  cell.pieceColor = tint;
  cell.pieceSortBase = order;
  apart.reset();

  SpriteView& bodySprite = AddSprite(node, library.Get(ColorId::Cell).sprite, {body, body}, tint, order);
  cell.spriteRenderer = bodySprite;
  cell.renderers.emplace_back(bodySprite);
  cell.cellFade.targetRenderer = bodySprite;

  // The joining pieces are made when the board first shows them.
  cell.renderers.resize(1 + Cell::kPieceCount);

  // The arrow is made when it first shows (MakeCellArrow): a group shows
  // one, on one of its cells.
  cell.renderers.resize(Cell::kTemplateRenderers);

  // The colour-blind symbol is made when it first shows.
  if (IsPlayColor(static_cast<int>(data.colorId))) cell.symbolColorId = data.colorId;

  // The shadow needs no node of its own: it is the cell's, set off by its offset.
  SpriteView& shadow = AddSprite(node, "shadow", {body, body}, settings.shadowColor, settings.shadowSortingOrder,
                                 settings.shadowOffset.XY());
  cell.shadowSprite = shadow;

  BoxCollider* collider = nullptr;
  {
    SlotPool::Apart colliderApart;
    collider = &node.AddComponent<BoxCollider>(Vec2{1, 1});
  }
  cell.SetCollider(collider);

  cell.tapColor = tint;
  // The tap effect is made at its first play, unless it keeps emitting (and
  // drawing random numbers in the particle world's order) once played.
  if (settings.tapVfx.looping) MakeCellTapVfx(cell);

  // The sand is made as the cell leaves the board (MakeCellSand): most
  // cells of a big board are still on it.

  // Every piece lies within reach of the cell's square: the render list may
  // pass a cell by while that circle is off screen.
  const float halfDiagonal = 0.7072f;
  const float shadowReach = std::hypot(settings.shadowOffset.x, settings.shadowOffset.y) + body * halfDiagonal;
  const float arrowReach = std::max(settings.arrowOutlineSize, settings.arrowSize) * halfDiagonal;
  const float pieceReach = (0.5f + gap) * 2 * halfDiagonal;
  cell.cullReach = std::max({shadowReach, arrowReach, pieceReach}) * 1.25f;
  cell.FitCullRadius();

  node.SetActive(true);
  return cell;
}

}  // namespace gf
