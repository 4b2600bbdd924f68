// The solver over the whole shipped pack: the search alone, and the search
// with every solution played on the game (what `grainfall-author solve`
// does). Goal: the whole pack in at most 30 s on one core.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Game.h"
#include "tools/AuthorTool.h"
#include "tools/LevelSource.h"
#include "solver/Solver.h"
#include "solver/SolverModel.h"

namespace {

const gf::LevelSource& Pack() {
  static const gf::LevelSource pack = gf::LevelSource::Load(gf::Game::ShippedLevelsPath(), std::nullopt);
  return pack;
}

void BM_SearchPack(benchmark::State& state) {
  int taps = 0;
  for (auto _ : state) {
    taps = 0;
    for (const gf::SourceLevel& level : Pack().Levels()) {
      const gf::SolverModel model(level.data);
      const bool tutorial = level.index == 0 || level.index == 5;
      const gf::Solution s = gf::Solver(model, {}).Solve(tutorial ? model.TutorialCell() : -1);
      if (!s.found) state.SkipWithError(("level " + std::to_string(level.index + 1) + " unsolved").c_str());
      taps += static_cast<int>(s.taps.size());
    }
  }
  state.counters["levels"] = static_cast<double>(Pack().Levels().size());
  state.counters["taps"] = taps;
}
BENCHMARK(BM_SearchPack)->Unit(benchmark::kMillisecond);

void BM_SolveAndPlayPack(benchmark::State& state) {
  for (auto _ : state) {
    for (const gf::SourceLevel& level : Pack().Levels()) {
      const gf::SolveReport r =
          gf::AuthorTool::SolveLevel(gf::Game::ShippedLevelsPath(), level.index, level.data, {});
      if (!r.solved) state.SkipWithError(("level " + std::to_string(level.index + 1) + ": " + r.failure).c_str());
    }
  }
  state.counters["levels"] = static_cast<double>(Pack().Levels().size());
}
BENCHMARK(BM_SolveAndPlayPack)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
