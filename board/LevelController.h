// The board of one level: the grid of its cells by authored index, the list
// of cells still on it, neighbour queries, and the removal of a cell that has
// left the board, which hands it to the tray.
#pragma once

#include <vector>

#include "board/CellRow.h"
#include "fx/CellSkin.h"
#include "records/ColorId.h"
#include "records/MoveDirection.h"
#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"

namespace gf {

class Cell;
class FormsManager;
struct LevelData;

class LevelController final : public Component {
 public:
  // The board of the level being played.
  static inline LevelController* instance = nullptr;

  int width = 0;
  int height = 0;
  Ref<SceneNode> gridRoot;
  // The cells still on the board, in the grid root's child order. A cell
  // takes itself out when destroyed, so the pointers never dangle.
  std::vector<Cell*> activeCells;
  std::vector<CellRow> grid;
  Ref<FormsManager> formsManager;

  const std::vector<CellRow>& Grid() const { return grid; }
  const std::vector<Cell*>& ActiveCells() const { return activeCells; }
  SceneNode* GridRoot() const { return gridRoot.Get(); }

  // Sets up the tray, then the cells' borders, then one arrow per group.
  void Init(const LevelData& level);
  // The grid entry at an index; null outside the grid or where it is empty.
  Cell* GetCell(Vec2i index) const;
  // Takes a cell off the board and hands it to the tray.
  void RemoveCell(Cell* cell);

  // Authoring commands.
  // "Cache Cells": indices from the cells' local positions, the grid and the
  // cell list from the grid root's direct children.
  void CacheCells();
  // "Init Arrows": one visible arrow per connected group.
  void InitArrows();
  // "Clear Grid": destroys every cell node at once.
  void Clear();
  // "Update Borders".
  void UpdateBorders();

  // Restores what "Cache Cells" stored in a board file: the cells in file
  // order and the grid from their stored indices (the last of several at one
  // index wins; cells outside the grid stay in the list only).
  void RestoreCache(std::vector<Cell*> cells);
  // The grid index that "Cache Cells" gives a local position.
  static Vec2i IndexOf(Vec2 localPosition, int width, int height);

  // Called by a cell as it is destroyed.
  void OnCellDestroyed(Cell& cell);

  // Whether a tap could set some group going now, by every group's
  // look-ahead; Busy while a cell moves or a group squashes.
  enum class MoveChance { Busy, Free, None };
  MoveChance FindMoveChance() const;
  // Moves begun on this board, counted so that a stall is looked for only
  // after the board has changed.
  int MovesStarted() const { return movesStarted_; }
  void OnMoveStarted() { ++movesStarted_; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Authoring helpers for laying out test boards by hand; the game never
  // calls them. Any declared colour after None (Cell included), any direction.
  static gf::ColorId GetRandomColor();
  static gf::MoveDirection GetRandomDirection();

  void BuildGrid();
  bool InGrid(Vec2i index) const;
  void InitArrowsByCells();
  // What Cell::Neighbours reads for `cell` on the board in play.
  CellSkin::NeighbourMask NeighboursOf(const Cell& cell) const;
  void ShowGroupArrow(const std::vector<Cell*>& group, Vec3 arrowPosition);

  int movesStarted_ = 0;
};

}  // namespace gf
