// Box casts among a board of unit colliders: the cost of one cast must not
// grow with the board, and a moved cell or a zoomed map must stay cheap.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/engine/Engine.h"

namespace gf {
namespace {

struct Board {
  explicit Board(int side) {
    root = &engine.scene.CreateNode("map");
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        SceneNode& node = root->CreateChild("cell");
        node.SetLocalPosition({x - (side - 1) * 0.5f, y - (side - 1) * 0.5f, 0});
        cells.push_back(&node.AddComponent<BoxCollider>());
      }
    middle = cells[cells.size() / 2 + static_cast<size_t>(side) / 2];
    hits.reserve(16);
  }
  // A cell's look-ahead: its own box shrunk by 0.05, one frame's travel.
  int Cast() {
    const Bounds b = middle->WorldBounds();
    return engine.physics.BoxCastAll(b.center, b.size - Vec2{0.05f, 0.05f}, {0, 1}, 0.08f, hits);
  }
  Engine engine;
  SceneNode* root = nullptr;
  std::vector<BoxCollider*> cells;
  BoxCollider* middle = nullptr;
  std::vector<CastHit> hits;
};

void BM_BoxCast(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(board.Cast());
  state.counters["colliders"] = static_cast<double>(board.cells.size());
}
BENCHMARK(BM_BoxCast)->Arg(10)->Arg(100);

// A stopping cell snaps, then the next member casts: one incremental refresh.
void BM_BoxCastAfterOneCellMoved(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  SceneNode& moving = board.middle->Node();
  const Vec3 home = moving.LocalPosition();
  float wobble = 0;
  for (auto _ : state) {
    wobble = wobble > 0 ? 0 : 0.01f;
    moving.SetLocalPosition(home + Vec3{0, wobble, 0});
    benchmark::DoNotOptimize(board.Cast());
  }
}
BENCHMARK(BM_BoxCastAfterOneCellMoved)->Arg(10)->Arg(100);

// A pinch scales the map root: every collider is refreshed once.
void BM_BoxCastAfterZoom(benchmark::State& state) {
  Board board(static_cast<int>(state.range(0)));
  float scale = 1;
  for (auto _ : state) {
    scale = scale > 1 ? 1 : 1.01f;
    board.root->SetLocalScale({scale, scale, 1});
    benchmark::DoNotOptimize(board.Cast());
  }
}
BENCHMARK(BM_BoxCastAfterZoom)->Arg(10)->Arg(100);

}  // namespace
}  // namespace gf
