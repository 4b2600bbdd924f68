// The hint over the whole shipped pack. BM_HintOnlyPack: every level that
// offers the hint played by a player who only taps where it points, on the
// real game, in a fresh game each. BM_FirstPress: the hint pressed the first
// frame it can be, before the search has had any frames of its own. Goal:
// every level won,
// and no press of the hint longer than 100 ms (`worst_ms`, the slowest press
// of the pack, touch to answer; `worst_level` is 1-based).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>

#include "app/Driver.h"
#include "app/Game.h"
#include "platform/Engine.h"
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

void BM_FirstPress(benchmark::State& state) {
  const gf::LevelSource pack = gf::LevelSource::Load(gf::Game::ShippedLevelsPath(), std::nullopt);
  double worst = 0;
  int worstLevel = 0, pressed = 0;
  for (auto _ : state) {
    for (const gf::SourceLevel& level : pack.Levels()) {
      if (level.index < gf::HintManager::kFirstLevel) continue;
      std::string error;
      std::unique_ptr<gf::Game> game = gf::Game::Create({}, error);
      gf::Driver driver(*game, {});
      std::ostringstream out;
      driver.Execute("frames 1", out, error);
      driver.Execute("load " + std::to_string(level.index), out, error);
      int frames = 0;
      for (; frames < 600 && !game->GetEngine().ui.FindPressableButton("hint"); ++frames) driver.RunFrames(1);
      if (frames == 600) continue;  // a tutorial step holds the hint back
      const auto start = std::chrono::steady_clock::now();
      driver.Execute("press hint", out, error);
      for (int f = 0; f < 600 && gf::HintManager::Instance->Current().kind == gf::HintManager::AnswerKind::None; ++f)
        driver.RunFrames(1);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      ++pressed;
      if (ms > worst) {
        worst = ms;
        worstLevel = level.index + 1;
      }
    }
  }
  state.counters["levels"] = pressed;
  state.counters["worst_ms"] = worst;
  state.counters["worst_level"] = worstLevel;
}
BENCHMARK(BM_FirstPress)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
