// Cost of the tweening facility: per-tween update time with many running
// tweens, and heap allocations per tween start once the pool is warm.
#include <benchmark/benchmark.h>

#include "bench/CountingAllocator.h"

#include <vector>

#include "platform/scene/Scene.h"
#include "platform/scene/SceneNode.h"
#include "platform/animation/Tweens.h"


namespace gf {
namespace {

constexpr int kRunning = 64000;

void BM_UpdateRunningFloatTweens(benchmark::State& state) {
  Tweens tweens;
  std::vector<float> values(kRunning, 0.0f);
  for (int i = 0; i < kRunning; ++i) {
    float* v = &values[i];
    tweens.To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f + i % 7, 0.5f + (i % 13) * 0.1f)
        .SetLoops(-1, LoopType::Yoyo);
  }
  tweens.Update(0, 0);  // the frame they were made in
  tweens.Update(1 / 60.0f, 1 / 60.0f);
  long updateAllocations = 0;
  for (auto _ : state) {
    const long before = bench::allocations.load();
    tweens.Update(1 / 60.0f, 1 / 60.0f);
    updateAllocations += bench::allocations.load() - before;
    benchmark::DoNotOptimize(values.data());
  }
  // Shown in seconds with an SI prefix: "35n" is 35 ns per tween.
  state.counters["time_per_tween"] = benchmark::Counter(
      kRunning, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_update"] =
      static_cast<double>(updateAllocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_UpdateRunningFloatTweens)->Unit(benchmark::kMillisecond);

// Tweens of the kinds the game starts most: a float through getter and
// setter with a completion callback, a node helper, a delayed call.
void StartBatch(Tweens& tweens, SceneNode& node, float* value, int* done, int count) {
  for (int i = 0; i < count; ++i) {
    tweens.To([value] { return *value; }, [value](float x) { *value = x; }, 1, 0.1f)
        .OnComplete([value, done] { *done += *value > 0; });
    tweens.MoveLocalX(node, 2, 0.1f).OnKill([done] { ++*done; });
    tweens.DelayedCall(0.05f, [done, value] { *done += *value > 0; }, true);
  }
}

void BM_AllocationsPerTweenStart(benchmark::State& state) {
  Scene scene;
  Tweens tweens;
  SceneNode& node = scene.CreateNode("moved");
  float value = 0;
  int done = 0;
  constexpr int kBatch = 500;
  auto runOut = [&] {
    for (int f = 0; f < 12; ++f) tweens.Update(1 / 60.0f, 1 / 60.0f);
  };
  StartBatch(tweens, node, &value, &done, kBatch);  // warm-up: grows the pool
  runOut();
  long startAllocations = 0, updateAllocations = 0;
  for (auto _ : state) {
    const long a0 = bench::allocations.load();
    StartBatch(tweens, node, &value, &done, kBatch);
    const long a1 = bench::allocations.load();
    runOut();
    const long a2 = bench::allocations.load();
    startAllocations += a1 - a0;
    updateAllocations += a2 - a1;
  }
  benchmark::DoNotOptimize(done);
  const double starts = static_cast<double>(state.iterations()) * kBatch * 3;
  state.counters["allocs_per_start"] = static_cast<double>(startAllocations) / starts;
  state.counters["allocs_per_update"] = static_cast<double>(updateAllocations) / (state.iterations() * 12.0);
}
BENCHMARK(BM_AllocationsPerTweenStart)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gf
