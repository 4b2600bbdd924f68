/*
 * Turns a board description into a live board, runs one LevelController command on it and copies
 * what the cells then hold into plain values. CacheCells, InitArrows and UpdateBorders each build
 * their own BoardBench, which dies on return, so results carry names, indices and positions, not
 * pointers into the scene. The command has to run before the cells are read. CacheCells writes
 * back into the caller's board, while the other two return new lists in the order of ActiveCells.
 * ClearGrid needs no scene.
 */
#include "tools/BoardAuthoring.h"

#include "app/Game.h"
#include "game/BoardTemplate.h"
#include "board/Cell.h"
#include "board/CellMoveController.h"
#include "board/LevelController.h"
#include "level/LevelLoader.h"
#include "platform/engine/Engine.h"

namespace gf {
namespace {

// A scene holding just the board, as the designer's editor would.
class BoardBench {
 public:
  BoardBench(const LevelData& level, const CellLibrary& library)
      : board_(InstantiateBoard(engine_.scene.CreateNode("Level"), level, library)) {}

  Engine& GetEngine() { return engine_; }
  LevelController& Board() { return board_; }

 private:
  // Must stay declared before board_: members are initialised in declaration order, and the board
  // is built inside this engine's scene.
  Engine engine_;
  LevelController& board_;
};

const char* SideName(MoveDirection d) {
  switch (d) {
    case MoveDirection::Up: return "up";
    case MoveDirection::Down: return "down";
    case MoveDirection::Left: return "left";
    case MoveDirection::Right: return "right";
  }
  return "?";
}

const char* CornerName(CornerType c) {
  switch (c) {
    case CornerType::UpRight: return "ur";
    case CornerType::UpLeft: return "ul";
    case CornerType::DownRight: return "dr";
    case CornerType::DownLeft: return "dl";
  }
  return "?";
}

// Only the template is filled in; all other level fields keep their defaults.
LevelData Wrap(const BoardData& board) {
  LevelData level;
  level.levelTemplate = board;
  return level;
}

}  // namespace

CellLibrary BoardAuthoring::ShippedLibrary() {
  LevelLoader loader;
  return loader.LoadCellLibrary(Game::ShippedColorsPath());
}

void BoardAuthoring::CacheCells(BoardData& board, const CellLibrary& library,
                                std::vector<std::string>& log) {
  BoardBench bench(Wrap(board), library);
  // Drops whatever building the board logged, so the caller gets only the command's own lines.
  bench.GetEngine().log.Clear();
  LevelController& controller = bench.Board();
  controller.CacheCells();
  for (const LogLine& line : bench.GetEngine().log.Lines()) log.push_back(line.text);
  // The cells are the grid root's children in file order, so the i-th cell
  // of the command's list is the file's i-th cell.
  const std::vector<Cell*>& cells = controller.ActiveCells();
  // Stops at the shorter list; file cells beyond it keep the index they had.
  for (size_t i = 0; i < cells.size() && i < board.cells.size(); ++i)
    board.cells[i].index = cells[i]->Index;
}

std::vector<ArrowPlacement> BoardAuthoring::InitArrows(const LevelData& level,
                                                       const CellLibrary& library) {
  BoardBench bench(level, library);
  LevelController& controller = bench.Board();
  controller.InitArrows();
  SceneNode* gridRoot = controller.GridRoot();
  std::vector<ArrowPlacement> arrows;
  for (Cell* cell : controller.ActiveCells()) {
    // One entry per shown arrow, so the result can be shorter than the cell list.
    if (!cell->ArrowActive()) continue;
    ArrowPlacement arrow;
    arrow.cellName = cell->Node().Name();
    arrow.index = cell->Index;
    // The arrow node sits in the cell; the designer reads it in grid units.
    const Vec3 world = cell->arrowSprite->WorldPosition();
    arrow.local = gridRoot ? gridRoot->InverseTransformPoint(world) : world;
    arrow.groupSize = static_cast<int>(CellMoveController::FindConnectedCells(*cell).size());
    arrows.push_back(arrow);
  }
  return arrows;
}

// Only the cell list is emptied; the board's other fields stay as they were.
void BoardAuthoring::ClearGrid(BoardData& board) { board.cells.clear(); }

std::vector<CellPieces> BoardAuthoring::UpdateBorders(const LevelData& level,
                                                      const CellLibrary& library) {
  BoardBench bench(level, library);
  LevelController& controller = bench.Board();
  controller.UpdateBorders();
  std::vector<CellPieces> pieces;
  for (Cell* cell : controller.ActiveCells()) {
    CellPieces p;
    p.cellName = cell->Node().Name();
    p.index = cell->Index;
    for (size_t i = 0; i < cell->borders.size(); ++i)
      if (cell->IsPieceShown(i)) p.borders.push_back(SideName(cell->borders[i].Direction));
    // Pieces share one numbering: borders first, then corners, then the centre fill. Corner 2, for
    // example, is piece kBorderPieces + 2.
    for (size_t i = 0; i < cell->innerCorners.size(); ++i)
      if (cell->IsPieceShown(Cell::kBorderPieces + i)) p.corners.push_back(CornerName(cell->innerCorners[i].Type));
    p.centerFill = cell->IsPieceShown(Cell::kBorderPieces + Cell::kCornerPieces);
    // A cell that shows no pieces still gets its entry, with empty lists.
    pieces.push_back(std::move(p));
  }
  return pieces;
}

}  // namespace gf
