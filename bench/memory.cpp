// The memory a loaded board costs per cell: a board of side x side cells and
// one twice as tall are built, and what the process grew by between the two,
// over the cells added, is each cell's share (the fixed costs of a board and
// the engine fall out). Beside it, what a cell's tree holds right after
// load: its nodes, and its components by kind. Goal: at most 2 KB a cell.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

#include "bench/ColumnsBoard.h"
#include "board/Cell.h"
#include "records/CellLibrary.h"
#include "board/LevelController.h"
#include "fx/SandParticlePathFollower.h"
#include "game/BoardTemplate.h"
#include "level/LevelList.h"
#include "platform/physics/BoxCollider.h"
#include "platform/engine/Engine.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/render/SpriteView.h"

namespace gf {
namespace {

constexpr float kFrame = 1 / 60.f;

// The memory the process really holds: the scene's pools take their blocks
// in runs of megabytes and fill them slot by slot, so what the heap has
// handed out says little until a run is full; the pages touched say it all.
size_t ResidentBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  unsigned long size = 0, resident = 0;
  const int read = std::fscanf(statm, "%lu %lu", &size, &resident);
  std::fclose(statm);
  return read == 2 ? resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// What the process holds after the board of `width` x `height` has loaded
// and run a frame, less what it held before; the level's records are made first and not counted.
// Each board is built in a process of its own: the scene's slot pools keep
// what a board gave back, and a second board in one process would reuse it.
double BoardHeap(int width, int height) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    const CellLibrary library = bench::ColumnsLibrary();
    const LevelData level = bench::ColumnsLevel(width, height);
    Engine engine;
    engine.RunFrame(kFrame);
    const size_t before = ResidentBytes();
    LevelController& board = InstantiateBoard(engine.scene.Root(), level, library);
    board.Init(level);
    engine.RunFrame(kFrame);
    const double grown = static_cast<double>(ResidentBytes()) - static_cast<double>(before);
    const ssize_t written = write(pipe_ends[1], &grown, sizeof grown);
    _exit(written == sizeof grown ? 0 : 1);
  }
  close(pipe_ends[1]);
  double grown = -1;
  if (read(pipe_ends[0], &grown, sizeof grown) != sizeof grown) grown = -1;
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return grown;
}

struct TreeCount {
  double nodes = 0, sprites = 0, cells = 0, colliders = 0, emitters = 0, followers = 0;
};

void Count(const SceneNode& node, TreeCount& count) {
  count.nodes += 1;
  for (size_t i = 0; i < node.ComponentCount(); ++i) {
    const Component& c = node.ComponentAt(i);
    if (dynamic_cast<const SpriteView*>(&c)) count.sprites += 1;
    else if (dynamic_cast<const Cell*>(&c)) count.cells += 1;
    else if (dynamic_cast<const BoxCollider*>(&c)) count.colliders += 1;
    else if (dynamic_cast<const ParticleEmitter*>(&c)) count.emitters += 1;
    else if (dynamic_cast<const SandParticlePathFollower*>(&c)) count.followers += 1;
  }
  for (size_t i = 0; i < node.ChildCount(); ++i) Count(node.Child(i), count);
}

void BM_CellMemory(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  double perCell = 0;
  for (auto _ : state) {
    const double small = BoardHeap(side, side);
    const double large = BoardHeap(side, 2 * side);
    if (small < 0 || large < 0) state.SkipWithError("a measuring process failed");
    perCell = (large - small) / (static_cast<double>(side) * side);
  }
  state.counters["bytes_per_cell"] = benchmark::Counter(perCell, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);

  // What one loaded cell's tree holds, on average, and the sizes of its kinds.
  Engine engine;
  const CellLibrary library = bench::ColumnsLibrary();
  const LevelData level = bench::ColumnsLevel(side, side);
  LevelController& board = InstantiateBoard(engine.scene.Root(), level, library);
  board.Init(level);
  engine.RunFrame(kFrame);
  TreeCount count;
  for (const Cell* cell : board.ActiveCells()) Count(cell->Node(), count);
  const double cells = static_cast<double>(board.ActiveCells().size());
  state.counters["nodes_per_cell"] = count.nodes / cells;
  state.counters["sprites_per_cell"] = count.sprites / cells;
  state.counters["emitters_per_cell"] = count.emitters / cells;
  state.counters["followers_per_cell"] = count.followers / cells;
  state.counters["node_B"] = sizeof(SceneNode);
  state.counters["sprite_B"] = sizeof(SpriteView);
  state.counters["cell_B"] = sizeof(Cell);
  state.counters["collider_B"] = sizeof(BoxCollider);
  state.counters["emitter_B"] = sizeof(ParticleEmitter);
  state.counters["follower_B"] = sizeof(SandParticlePathFollower);
}
BENCHMARK(BM_CellMemory)->ArgName("side")->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace gf
