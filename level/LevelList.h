// The designer's level data as read from the level files: the level list,
// each level's settings and the board it builds (cells and tray forms).
#pragma once

#include <string>
#include <vector>

#include "records/ColorId.h"
#include "records/MoveDirection.h"
#include "platform/core/Math.h"
#include "records/SlotsForm.h"

namespace gf {

// One cell of a board file, as the designer placed it under the grid root:
// what the cell template builds a cell from.
struct CellData {
  std::string name = "Cell";  // "Cell N" when the file leaves it out
  Vec3 position;     // local, one unit per cell
  Vec2i index;       // cached grid index: from the file, or computed on reading
  gf::ColorId colorId = gf::ColorId::Blue;
  gf::MoveDirection direction = gf::MoveDirection::Up;
  int groupId = -1;
  float speed = 4;  // cells per second
  bool isTutorialCell = false;
};

// The tray's designer values, kept with the board.
struct TrayData {
  int formsCount = 3;
  int width = 3;
  int height = 3;  // kept for the designer; the game does not read it
  std::vector<SlotsForm> forms;
};

// What a board template is built from.
struct BoardData {
  int width = 0;
  int height = 0;
  Vec3 position;
  float scale = 1;
  std::vector<CellData> cells;  // in the grid root's child order
  TrayData tray;
};

struct LevelData {
  // The board this level instantiates.
  BoardData levelTemplate;
  // The board file still to read into `levelTemplate`, when the list was read
  // with its boards left for their levels' first loads; empty once read.
  std::string pendingBoard;
  Vec3 formsPosition;
  Vec3 bufferPosition;
  int bufferSlotsCount = 6;
  bool allowDrag = true;
  bool allowZoom = true;
  bool showZoomSlider = true;
  bool isHardLevel = false;
};

struct LevelList {
  // Play order; index 0 is level 1. Never empty once read.
  std::vector<LevelData> levels;
};

}  // namespace gf
