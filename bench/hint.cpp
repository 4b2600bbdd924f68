// The hint, on the shipped pack and on large boards.
// BM_HintOnlyPack: every level that offers the hint played by a player who
// only taps where it points, on the real game, in a fresh game each; the
// press-to-answer times of every press on a board at rest, in frames and in
// ms (median, 95th percentile, max). Goal: every level won, every press
// answered within 0.25 s (15 frames).
// BM_FirstPress: the hint pressed the first frame it can be, before the
// search has had any frames of its own. Goal: answered within 15 frames.
// BM_SearchSlices: the hint's search on a large board, a frame's slice of
// work at a time, as the driver runs it. Goal: no slice over 2 ms, the
// search's bytes never over 32 MB.
// BM_LargeBoardPress: the game on a large board, the hint pressed once the
// board rests: frames to the answer (one way or another) and the slowest
// frame while the search runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/Game.h"
#include "hint/HintManager.h"
#include "level/LevelLoader.h"
#include "platform/engine/Engine.h"
#include "solver/Solver.h"
#include "solver/SolverModel.h"
#include "tools/GameCheck.h"
#include "tools/LevelSource.h"
#include "tutorial/TutorialManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <typename T>
T Quantile(std::vector<T> values, double q) {
  if (values.empty()) return T{};
  std::sort(values.begin(), values.end());
  return values[static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5)];
}

void BM_HintOnlyPack(benchmark::State& state) {
  const gf::LevelSource pack = gf::LevelSource::Load(gf::Game::ShippedLevelsPath(), std::nullopt);
  std::vector<int> frames;
  std::vector<double> ms;
  int worstLevel = 0, won = 0, levels = 0;
  double worst = 0;
  std::string failures;
  for (auto _ : state) {
    for (const gf::SourceLevel& level : pack.Levels()) {
      if (level.index < gf::HintManager::kFirstLevel) continue;
      const gf::HintRunResult r = gf::GameCheck::PlayByHints(gf::Game::ShippedLevelsPath(), level.index);
      ++levels;
      if (r.won) ++won;
      else failures += " level " + std::to_string(level.index + 1) + ": " + r.failure + ";";
      frames.insert(frames.end(), r.pressFrames.begin(), r.pressFrames.end());
      ms.insert(ms.end(), r.pressMs.begin(), r.pressMs.end());
      if (r.worstMs > worst) {
        worst = r.worstMs;
        worstLevel = level.index + 1;
      }
    }
  }
  if (!failures.empty()) state.SkipWithError(("not won by hints:" + failures).c_str());
  state.counters["levels"] = levels;
  state.counters["won"] = won;
  state.counters["presses"] = static_cast<double>(frames.size());
  state.counters["frames_median"] = Quantile(frames, 0.5);
  state.counters["frames_p95"] = Quantile(frames, 0.95);
  state.counters["frames_max"] = Quantile(frames, 1.0);
  state.counters["ms_median"] = Quantile(ms, 0.5);
  state.counters["ms_p95"] = Quantile(ms, 0.95);
  state.counters["ms_max"] = worst;
  state.counters["worst_level"] = worstLevel;
}
BENCHMARK(BM_HintOnlyPack)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstPress(benchmark::State& state) {
  const gf::LevelSource pack = gf::LevelSource::Load(gf::Game::ShippedLevelsPath(), std::nullopt);
  std::vector<int> frames;
  int pressed = 0, cells = 0;
  for (auto _ : state) {
    for (const gf::SourceLevel& level : pack.Levels()) {
      if (level.index < gf::HintManager::kFirstLevel) continue;
      std::string error;
      std::unique_ptr<gf::Game> game = gf::Game::Create({}, error);
      gf::Driver driver(*game, {});
      std::ostringstream out;
      driver.Execute("frames 1", out, error);
      driver.Execute("load " + std::to_string(level.index), out, error);
      int waited = 0;
      auto pressable = [&] {
        return gf::HintManager::Instance->CanHint() && game->GetEngine().ui.FindPressableButton("hint");
      };
      for (; waited < 600 && !pressable(); ++waited) driver.RunFrames(1);
      if (waited == 600) continue;  // a tutorial step holds the hint back
      driver.Execute("press hint", out, error);
      int f = 0;
      for (; f < 600 && gf::HintManager::Instance->Current().kind == gf::HintManager::AnswerKind::None; ++f)
        driver.RunFrames(1);
      frames.push_back(f);
      if (gf::HintManager::Instance->Current().kind == gf::HintManager::AnswerKind::Cell) ++cells;
      ++pressed;
    }
  }
  state.counters["levels"] = pressed;
  state.counters["pointed"] = cells;
  state.counters["frames_median"] = Quantile(frames, 0.5);
  state.counters["frames_max"] = Quantile(frames, 1.0);
}
BENCHMARK(BM_FirstPress)->Unit(benchmark::kMillisecond)->Iterations(1);

// Frames of the hint's search from each shipped level's start, and from
// the state after each of its first taps: how long a press at once on a
// board just come to rest would wait, had the search had no frames before.
void BM_PackSearchFrames(benchmark::State& state) {
  gf::LevelLoader loader;
  const gf::LevelList pack = loader.LoadLevelList(gf::Game::ShippedLevelsPath());
  const gf::HintManager defaults;
  std::vector<int> frames;
  int unanswered = 0;
  for (auto _ : state) {
    for (size_t i = gf::HintManager::kFirstLevel; i < pack.levels.size(); ++i) {
      const gf::SolverModel model(pack.levels[i]);
      std::vector<gf::ModelState> starts{model.Start()};
      for (int cell : model.Groups(model.Start())) {
        const gf::TapOutcome tap = model.Tap(model.Start(), cell);
        if (tap.moved && tap.after.outcome == gf::ModelState::Outcome::Playing) starts.push_back(tap.after);
      }
      for (const gf::ModelState& start : starts) {
        gf::SolverSearch search(model, defaults.limits, start);
        int f = 0;
        for (; f < 15 && !search.Done(); ++f) {
          gf::SearchBudget budget{defaults.workPerFrame, std::nullopt};
          search.Run(budget);
        }
        if (!search.Done()) ++unanswered;
        frames.push_back(f);
      }
    }
  }
  state.counters["searches"] = static_cast<double>(frames.size());
  state.counters["frames_median"] = Quantile(frames, 0.5);
  state.counters["frames_p95"] = Quantile(frames, 0.95);
  state.counters["frames_max"] = Quantile(frames, 1.0);
  state.counters["past_15_frames"] = unanswered;
  state.counters["past_12_frames"] = static_cast<double>(std::count_if(frames.begin(), frames.end(), [](int f) { return f > 12; })) + unanswered;
}
BENCHMARK(BM_PackSearchFrames)->Unit(benchmark::kMillisecond)->Iterations(1);

std::string Data(const std::string& name) { return std::string(GRAINFALL_BENCH_DATA) + "/" + name; }

// The search from the start of the list's last level, in the hint's slices.
void BM_SearchSlices(benchmark::State& state, const std::string& list) {
  gf::LevelLoader loader;
  const gf::LevelList levels = loader.LoadLevelList(Data(list));
  const gf::SolverModel model(levels.levels.back());
  const gf::HintManager defaults;
  const int slices = static_cast<int>(state.range(0));
  std::vector<double> ms;
  std::size_t peak = 0;
  int states = 0;
  for (auto _ : state) {
    gf::SolverSearch search(model, defaults.limits, model.Start());
    for (int i = 0; i < slices && !search.Done(); ++i) {
      gf::SearchBudget budget{defaults.workPerFrame, std::nullopt};
      const auto start = Clock::now();
      search.Run(budget);
      ms.push_back(Ms(Clock::now() - start));
      peak = std::max(peak, search.Bytes());
    }
    states = search.Result().states;
    state.SetLabel(search.Done() ? search.Result().proof : "still searching");
  }
  state.counters["slice_ms_median"] = Quantile(ms, 0.5);
  state.counters["slice_ms_p99"] = Quantile(ms, 0.99);
  state.counters["slice_ms_max"] = Quantile(ms, 1.0);
  state.counters["slowest_slice"] = static_cast<double>(std::max_element(ms.begin(), ms.end()) - ms.begin());
  state.counters["peak_search_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
  state.counters["states"] = states;
}
BENCHMARK_CAPTURE(BM_SearchSlices, board16x24, std::string("hint-levels-16x24.json"))
    ->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SearchSlices, board64x64, std::string("hint-levels-64x64.json"))
    ->Arg(3000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The game on the list's last level: the board rests, the hint is pressed.
void BM_LargeBoardPress(benchmark::State& state, const std::string& list) {
  int frames = 0;
  double slowest = 0;
  std::string answer;
  for (auto _ : state) {
    gf::GameOptions options;
    options.levelsPath = Data(list);
    std::string error;
    std::unique_ptr<gf::Game> game = gf::Game::Create(std::move(options), error);
    if (!game) {
      state.SkipWithError(error.c_str());
      return;
    }
    gf::Driver driver(*game, {});
    std::ostringstream out;
    const int last = static_cast<int>(game->Levels().levels.size()) - 1;
    driver.Execute("frames 1", out, error);
    driver.Execute("load " + std::to_string(last), out, error);
    if (last == gf::TutorialManager::kRestartLevel) driver.Execute("press restart", out, error);
    gf::HintManager& hint = *gf::HintManager::Instance;
    for (int i = 0; i < 600 && !(hint.CanHint() && game->GetEngine().ui.FindPressableButton("hint")); ++i)
      driver.RunFrames(1);
    driver.Execute("press hint", out, error);
    for (frames = 0; frames < 600 && hint.Current().kind == gf::HintManager::AnswerKind::None; ++frames) {
      const auto start = Clock::now();
      driver.RunFrames(1);
      slowest = std::max(slowest, Ms(Clock::now() - start));
    }
    switch (hint.Current().kind) {
      case gf::HintManager::AnswerKind::Cell: answer = "a cell"; break;
      case gf::HintManager::AnswerKind::NoWin: answer = "no win left"; break;
      case gf::HintManager::AnswerKind::NoHint: answer = "no hint right now"; break;
      case gf::HintManager::AnswerKind::None: answer = "nothing"; break;
    }
  }
  state.SetLabel(answer);
  state.counters["frames_to_answer"] = frames;
  state.counters["slowest_frame_ms"] = slowest;
}
BENCHMARK_CAPTURE(BM_LargeBoardPress, board16x24, std::string("hint-levels-16x24.json"))
    ->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LargeBoardPress, board64x64, std::string("hint-levels-64x64.json"))
    ->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
