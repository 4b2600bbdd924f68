// The cell template: builds one board cell, a single node with its body,
// shadow and collider (the edge and corner pieces, centre fill, arrow,
// colour-blind symbol, tap effect and sand are made when first wanted), from
// the designer's values, tinted from the colour library.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "records/ColorId.h"
#include "records/MoveDirection.h"
#include "fx/SandSettings.h"
#include "level/LevelList.h"
#include "platform/core/Math.h"
#include "platform/particles/ParticleEmitter.h"

namespace gf {

class Cell;
class CellLibrary;
class SandParticlePathFollower;
class SceneNode;
class SpriteView;

// The designer's values of the cell template, with their defaults.
struct CellTemplateSettings {
  // The body is a rounded tile a little smaller than its cell; the edge,
  // corner and centre pieces fill the gaps between cells of one group.
  float bodySize = 0.9f;
  // How far each edge piece reaches back over the body: the body sprite's
  // corner radius, so that the rounded corners close up toward a neighbour
  // of the group and the group reads as one shape.
  float borderOverlap = 0.16f;
  Vec3 shadowOffset{0.04f, -0.07f, 0};
  Rgba shadowColor{0, 0, 0, 0.3f};
  float arrowSize = 0.5f;
  float arrowOutlineSize = 0.6f;
  Rgba arrowColor = Rgba::White();
  // Where the arrow's ink lies about its node, pointing up: its head and its
  // shaft (outline included) as boxes; the arrow's art keeps within them.
  Rect arrowHead{{0, 0.07f}, {0.5f, 0.34f}};
  Rect arrowShaft{{0, -0.18f}, {0.23f, 0.2f}};
  // The colour-blind symbol: in a corner of the tile, as big as the room
  // beside the arrow's shaft allows, so that even on the cell the arrow
  // stands on the two never meet.
  float symbolSize = 0.31f;
  float symbolInset = 0.01f;  // from the body's edge

  // Sorting orders: the shadow under the board's pieces, the arrow on top.
  int shadowSortingOrder = 0;
  int bodySortingOrder = 1;
  int arrowOutlineSortingOrder = 2;
  int arrowSortingOrder = 3;
  int symbolSortingOrder = 4;

  // The tap effect, also played where a stopping cell meets an obstacle: a
  // small puff in the cell's colour (set from the library at build time).
  ParticleSettings tapVfx = [] {
    ParticleSettings s;
    s.maxParticles = 16;
    s.burstCount = 8;
    s.startLifetime = {0.2f, 0.35f};
    s.startSpeed = {1.5f, 3.0f};
    s.startSize = {0.08f, 0.16f};
    s.shape = EmitShape::Circle;
    s.shapeRadius = 0.2f;
    s.sprite = "puff";
    s.sortingOrder = 20;
    return s;
  }();

  // The sand a removed cell pours into its slot.
  SandSettings sand;
};

// Builds a cell under `parent`. Its renderers are, in this order: the body,
// the borders (up, down, left, right), the inner corners (up-right, up-left,
// down-right, down-left), the centre fill, the arrow outline and the arrow.
// The shadow and the colour-blind symbol are not among them, so a flash or a
// sort leaves them alone. The joining pieces (borders, corners, fill) are
// left empty until the cell first shows them (MakeCellPiece), and so are
// the arrow's two (MakeCellArrow). The
// cell wakes (and captures its flash colours) once every field is set and
// its node is active in the hierarchy.
Cell& InstantiateCell(SceneNode& parent, const CellData& data, const CellLibrary& library,
                      const CellTemplateSettings& settings = {});
// The same, with settings shared by many cells (a board's): the cells keep
// them for the pieces they make later.
Cell& InstantiateCell(SceneNode& parent, const CellData& data, const CellLibrary& library,
                      std::shared_ptr<const CellTemplateSettings> settings);

// Makes joining piece `piece` of a cell (in the order of Cell::PieceRef) as
// the cell first shows it: as the template would have built it and with what
// the skin has given the cell's pieces since, a sprite of the cell's node in
// its place among the node's components, its renderer and its flash.
SpriteView& MakeCellPiece(Cell& cell, size_t piece);
// Makes the cell's arrow (its outline and its arrow on one node, turned the
// cell's way, at the cell's centre), as the template would have built it
// and with what the skin has given the cell's pieces since, as the cell's
// first child, its renderers and its flash.
SceneNode& MakeCellArrow(Cell& cell);
// Makes the cell's colour-blind symbol (hidden), as the template would have
// built it, just after its arrow among the cell's children.
SpriteView& MakeCellSymbol(Cell& cell);

// The boxes of the arrow's ink when it stands at `at` pointing `direction`.
std::array<Rect, 2> ArrowBoxes(const CellTemplateSettings& settings, Vec2 at, MoveDirection direction);
// Where a cell's symbol stands about the cell's centre: the first corner of
// the body (top left, top right, bottom left, bottom right) whose symbol
// keeps clear of the group's arrow, standing at `arrowAt` about the cell's
// centre and pointing `direction`.
Vec2 SymbolPlace(const CellTemplateSettings& settings, Vec2 arrowAt, MoveDirection direction);
// Makes the cell's tap effect, as the template would have built it, just
// before its sand.
ParticleEmitter& MakeCellTapVfx(Cell& cell);
// Makes the cell's sand (emitter and follower) as the template would have
// built it with the cell and with what the cell has given it since: its last
// child, just after the cell in the update order.
SandParticlePathFollower& MakeCellSand(Cell& cell);

}  // namespace gf
