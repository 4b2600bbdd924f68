// A headless frame of a large board with many groups on the move, and the
// load of that board, built from data and read from its file. The frame's cost should grow with the number of moving
// cells; idle cells should cost next to nothing.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

#include "FlatBound.h"

#include "game/BoardTemplate.h"
#include "bench/ColumnsBoard.h"
#include "board/Cell.h"
#include "records/CellLibrary.h"
#include "board/CellMoveController.h"
#include "board/LevelController.h"
#include "level/LevelList.h"
#include "level/LevelLoader.h"
#include "platform/engine/Engine.h"

namespace gf {
namespace {

constexpr float kFrame = 1 / 60.f;
// Cells move 4 units a second; after this many frames the top row nears the
// edge, so the board is put back before any cell leaves it.
constexpr int kFramesPerRun = 12;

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
    cells[i]->SetSession(nullptr);
  }
  // The tiles put back home are news to the physics world, which a tap
  // would not bring: it takes them in here, outside the timed frames.
  Engine::Get().physics.OverlapPoint({0, 0});
  for (int x = 0; x < columns; ++x)
    CellMoveController::StartMove(CellMoveController::FindConnectedCells(*board.GetCell({x, 0})));
}

// A board of columns built and settled, ready for StartColumns.
struct ColumnsBoard {
  explicit ColumnsBoard(int side)
      : library(bench::ColumnsLibrary()), level(bench::ColumnsLevel(side, side)),
        board(InstantiateBoard(engine.scene.Root(), level, library)) {
    board.Init(level);
    engine.RunFrame(kFrame);  // every cell starts
    for (const Cell* cell : board.ActiveCells()) home.push_back(cell->Node().LocalPosition());
  }
  void Start(int columns) { StartColumns(board, home, columns); }
  void Finish(benchmark::State& state, int side, int columns) {
    if (board.ActiveCells().size() != static_cast<size_t>(side) * side)
      state.SkipWithError("a cell left the board during the run");
    state.counters["moving_cells"] = columns * side;
    state.SetItemsProcessed(state.iterations() * columns * side);
    ReportPeakMemory(state);
  }
  Engine engine;
  const CellLibrary library;
  const LevelData level;
  LevelController& board;
  std::vector<Vec3> home;
};

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One frame timed on its own, without the timer's pause and resume, in the
// thread's own time: on a shared machine the wall clock also counts others.
template <class Frame>
void TimeFrame(benchmark::State& state, Frame frame) {
  const double begin = ThreadSeconds();
  frame();
  state.SetIterationTime(ThreadSeconds() - begin);
}

// Arguments: the board's side, and how many of its columns move. The mean
// over runs of kFramesPerRun frames, each run's first frame a move's start.
void BM_BoardFrame(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int columns = static_cast<int>(state.range(1));
  ColumnsBoard b(side);
  b.Start(columns);
  int frames = 0;
  for (auto _ : state) {
    if (++frames == kFramesPerRun) {
      state.PauseTiming();
      b.Start(columns);
      frames = 0;
      state.ResumeTiming();
    }
    b.engine.RunFrame(kFrame);
  }
  b.Finish(state, side, columns);
}
// Goals on one core: all 64 moving at most 110 us, idle at most 10 us, 4 of
// 64 at most idle + 2 x (1/16 of all moving); 128 x 128 all moving 0.5 ms.
BENCHMARK(BM_BoardFrame)
    ->ArgNames({"side", "moving"})
    ->Args({64, 0})
    ->Args({64, 4})
    ->Args({64, 8})
    ->Args({64, 16})
    ->Args({64, 32})
    ->Args({64, 64})
    ->Args({128, 128})
    ->Unit(benchmark::kMicrosecond);

// The first frame of a move alone: every column tapped, then one frame.
// The taps are not timed with it, but told apart (tap_us, per tap of all
// the columns): work moved from the first frame to the tap shows there.
void BM_BoardFrame_start(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  ColumnsBoard b(side);
  double taps = 0;
  for (auto _ : state) {
    const double begin = ThreadSeconds();
    b.Start(side);
    taps += ThreadSeconds() - begin;
    TimeFrame(state, [&] { b.engine.RunFrame(kFrame); });
  }
  state.counters["tap_us"] = benchmark::Counter(taps * 1e6, benchmark::Counter::kAvgIterations);
  b.Finish(state, side, side);
}
BENCHMARK(BM_BoardFrame_start)->ArgName("side")->Arg(64)->Arg(128)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A frame in the middle of a move alone: every column on its way.
void BM_BoardFrame_steady(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  ColumnsBoard b(side);
  int frames = kFramesPerRun;
  for (auto _ : state) {
    if (++frames >= kFramesPerRun) {
      b.Start(side);
      b.engine.RunFrame(kFrame);  // the start, not timed here
      frames = 1;
    }
    TimeFrame(state, [&] { b.engine.RunFrame(kFrame); });
  }
  b.Finish(state, side, side);
}
BENCHMARK(BM_BoardFrame_steady)->ArgName("side")->Arg(64)->Arg(128)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The floor for BM_BoardFrame with every column moving: the same board and
// frames done the flat way (see FlatBound.h). Read the ratio in one run.
void BM_FlatBound(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  FlatBoard b;
  FlatInit(&b, side);
  FlatStartAll(&b);
  int frames = 0;
  for (auto _ : state) {
    if (++frames == kFramesPerRun) {
      state.PauseTiming();
      FlatReset(&b);
      FlatStartAll(&b);
      frames = 0;
      state.ResumeTiming();
    }
    FlatFrame(&b, kFrame);
    benchmark::DoNotOptimize(b.y[0]);
  }
  int moving = 0;
  for (int g = 0; g < b.groups; ++g) moving += b.moving[g];
  if (b.left != 0 || moving != b.groups) state.SkipWithError("the flat board stopped or lost a column");
  state.counters["moving_cells"] = b.tiles;
  state.SetItemsProcessed(state.iterations() * b.tiles);
  FlatFree(&b);
}
BENCHMARK(BM_FlatBound)->ArgName("side")->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_BoardLoad(benchmark::State& state) {
  Engine engine;
  const CellLibrary library = bench::ColumnsLibrary();
  const LevelData level = bench::ColumnsLevel(64, 64);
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

// The whole load of the 64 x 64 board file as the game does it: the level
// list and board read and checked, the board built, and its first frame.
// Goal: at most 15 ms.
void BM_LevelFileLoad(benchmark::State& state) {
  const std::filesystem::path list = std::filesystem::path(GRAINFALL_BENCH_DATA) / "levels-64x64.json";
  const CellLibrary library = bench::ColumnsLibrary();
  for (auto _ : state) {
    Engine engine;
    LevelLoader loader;
    const LevelList levels = loader.LoadLevelList(list);
    LevelController& board = InstantiateBoard(engine.scene.Root(), levels.levels[0], library);
    board.Init(levels.levels[0]);
    engine.RunFrame(kFrame);
    state.PauseTiming();
    engine.scene.Clear();
    state.ResumeTiming();
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_LevelFileLoad)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gf
