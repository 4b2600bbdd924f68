// A headless frame of a large board with many groups on the move, and the
// load of that board. The frame's cost should grow with the number of moving
// cells; idle cells should cost next to nothing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

#include "game/BoardTemplate.h"
#include "board/Cell.h"
#include "board/CellLibrary.h"
#include "board/CellMoveController.h"
#include "board/LevelController.h"
#include "level/LevelList.h"
#include "platform/Engine.h"

namespace gf {
namespace {

constexpr int kSide = 64;
constexpr float kFrame = 1 / 60.f;
// Cells move 4 units a second; after this many frames the top row nears the
// edge, so the board is put back before any cell leaves it.
constexpr int kFramesPerRun = 12;

CellLibrary Library() {
  return CellLibrary({{ColorId::Cell, Rgba::White(), "tile"},
                      {ColorId::Blue, {0.2f, 0.4f, 1, 1}, "tile"},
                      {ColorId::Red, {1, 0.3f, 0.3f, 1}, "tile"}});
}

// Every cell points up; each column is its own group (its own GroupId), so
// every column can move at once without blocking its neighbours.
LevelData ColumnsLevel() {
  LevelData level;
  BoardData& board = level.levelTemplate;
  board.width = kSide;
  board.height = kSide;
  board.cells.reserve(kSide * kSide);
  for (int x = 0; x < kSide; ++x) {
    for (int y = 0; y < kSide; ++y) {
      CellData cell;
      cell.name = "Cell";
      cell.position = {x - (kSide - 1) * 0.5f, y - (kSide - 1) * 0.5f, 0};
      cell.index = {x, y};
      cell.colorId = (x % 2 == 0) ? ColorId::Blue : ColorId::Red;
      cell.direction = MoveDirection::Up;
      cell.groupId = x;
      board.cells.push_back(cell);
    }
  }
  return level;
}

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Starts the first `columns` columns moving, from where they were authored.
void StartColumns(LevelController& board, const std::vector<Vec3>& home, int columns) {
  const auto& cells = board.ActiveCells();
  for (size_t i = 0; i < cells.size(); ++i) {
    cells[i]->Node().SetLocalPosition(home[i]);
    cells[i]->session.reset();
  }
  for (int x = 0; x < columns; ++x) {
    Cell* bottom = board.GetCell({x, 0});
    auto session = std::make_shared<MovementSession>();
    session->Group = CellMoveController::FindConnectedCells(*bottom);
    for (Cell* member : session->Group) member->StartMove(session);
  }
}

void BM_BoardFrame(benchmark::State& state) {
  const int columns = static_cast<int>(state.range(0));
  Engine engine;
  const CellLibrary library = Library();
  const LevelData level = ColumnsLevel();
  LevelController& board = InstantiateBoard(engine.scene.Root(), level, library);
  board.Init(level);
  engine.RunFrame(kFrame);  // every cell starts

  std::vector<Vec3> home;
  for (const Cell* cell : board.ActiveCells()) home.push_back(cell->Node().LocalPosition());
  StartColumns(board, home, columns);
  int frames = 0;
  for (auto _ : state) {
    if (++frames == kFramesPerRun) {
      state.PauseTiming();
      StartColumns(board, home, columns);
      frames = 0;
      state.ResumeTiming();
    }
    engine.RunFrame(kFrame);
  }
  if (board.ActiveCells().size() != static_cast<size_t>(kSide * kSide))
    state.SkipWithError("a cell left the board during the run");
  state.counters["moving_cells"] = columns * kSide;
  state.SetItemsProcessed(state.iterations() * columns * kSide);
  ReportPeakMemory(state);
}
BENCHMARK(BM_BoardFrame)->Arg(0)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

void BM_BoardLoad(benchmark::State& state) {
  Engine engine;
  const CellLibrary library = Library();
  const LevelData level = ColumnsLevel();
  for (auto _ : state) {
    LevelController& board = InstantiateBoard(engine.scene.Root(), level, library);
    board.Init(level);
    state.PauseTiming();
    engine.scene.DestroyNow(board.Node());
    engine.RunFrame(kFrame);  // the scene tidies its lists at the end of a frame
    state.ResumeTiming();
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_BoardLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gf
