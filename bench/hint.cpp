// The hint over the whole shipped pack: every level that offers the hint
// played by a player who only taps where it points, on the real game, in a
// fresh game each. Goal: every level won,
// and no press of the hint longer than 100 ms (`worst_ms`, the slowest press
// of the pack, touch to answer; `worst_level` is 1-based).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "app/Game.h"
#include "hint/HintManager.h"
#include "tools/GameCheck.h"
#include "tools/LevelSource.h"

namespace {

void BM_HintOnlyPack(benchmark::State& state) {
  const gf::LevelSource pack = gf::LevelSource::Load(gf::Game::ShippedLevelsPath(), std::nullopt);
  double worst = 0;
  int worstLevel = 0, hints = 0, won = 0;
  std::string failures;
  for (auto _ : state) {
    for (const gf::SourceLevel& level : pack.Levels()) {
      if (level.index < gf::HintManager::kFirstLevel) continue;
      const gf::HintRunResult r = gf::GameCheck::PlayByHints(gf::Game::ShippedLevelsPath(), level.index);
      hints += r.hints;
      if (r.won) ++won;
      else failures += " level " + std::to_string(level.index + 1) + ": " + r.failure + ";";
      if (r.worstMs > worst) {
        worst = r.worstMs;
        worstLevel = level.index + 1;
      }
    }
  }
  if (!failures.empty()) state.SkipWithError(("not won by hints:" + failures).c_str());
  state.counters["levels"] = won + static_cast<double>(std::count(failures.begin(), failures.end(), ';'));
  state.counters["won"] = won;
  state.counters["hints"] = hints;
  state.counters["worst_ms"] = worst;
  state.counters["worst_level"] = worstLevel;
}
BENCHMARK(BM_HintOnlyPack)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
