/*
 * Assembles a board under an inactive node, then moves it to its parent in one step. The tray
 * hangs from the board node and the cells from the grid root, so the level's position and scale
 * move the cells without touching the tray. Controller, tray and cells are linked before the move.
 */
#include "game/BoardTemplate.h"

#include <memory>
#include <vector>

#include "board/Cell.h"
#include "board/LevelController.h"
#include "level/LevelList.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"
#include "tray/FormsManager.h"

namespace gf {
LevelController& InstantiateBoard(SceneNode& parent, const LevelData& level,
                                  const CellLibrary& library,
                                  const BoardTemplateSettings& settings) {
  const BoardData& data = level.levelTemplate;
  // An inactive staging node holds the board while it is built; nothing
  // wakes until the board moves under `parent`.
  SceneNode& staging = parent.CreateChild("Board staging");
  staging.SetActive(false);

  SceneNode& boardNode = staging.CreateChild("Board");
  LevelController& board = boardNode.AddComponent<LevelController>();
  FormsManager& forms = AddFormsManager(boardNode, data.tray, library, settings.tray);
  forms.levelController = board;
  board.width = data.width;
  board.height = data.height;

  SceneNode& gridRoot = boardNode.CreateChild("Grid");
  gridRoot.SetLocalPosition(data.position);
  gridRoot.SetLocalScale({data.scale, data.scale, data.scale});
  board.gridRoot = gridRoot;
  gridRoot.Reserve(data.cells.size(), 0);

  std::vector<Cell*> cells;
  cells.reserve(data.cells.size());
  // One copy shared by the cells, since `settings` may be a temporary that ends with the call.
  const auto cellSettings = std::make_shared<const CellTemplateSettings>(settings.cell);
  for (const CellData& cell : data.cells)
    cells.push_back(&InstantiateCell(gridRoot, cell, library, cellSettings));
  // The cells are handed over in the order of the level data.
  board.RestoreCache(std::move(cells));

  boardNode.SetParent(&parent, false);
  // Only after the board has left it: destroying the staging node earlier would take the board
  // along.
  parent.GetScene().DestroyNow(staging);
  return board;
}

}  // namespace gf
