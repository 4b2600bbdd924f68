// The board template: builds a level's board node from its level data (the
// LevelController, the tray's FormsManager, the grid root and the cells),
// ready for GameManager to Init.
#pragma once

#include "board/CellTemplate.h"
#include "tray/TrayTemplate.h"

namespace gf {

class CellLibrary;
class LevelController;
class SceneNode;
struct LevelData;

struct BoardTemplateSettings {
  CellTemplateSettings cell;
  TraySettings tray;
};

// The board node ("Board") goes under `parent`, its grid root ("Grid") at the
// board's position and scale, the cells in file order as the grid root's
// direct children with the indices the file gives. Everything wakes at once
// when the finished board is put under `parent`, so every component's
// creation step sees its fields set.
LevelController& InstantiateBoard(SceneNode& parent, const LevelData& level,
                                  const CellLibrary& library,
                                  const BoardTemplateSettings& settings = {});

}  // namespace gf
