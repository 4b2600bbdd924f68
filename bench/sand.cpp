// A frame with 100 removed cells' sand in flight at once, 40 grains each:
// the followers' steering and the particle world's simulation together.
// Counts heap allocations per frame through a replaced operator new.
#include <benchmark/benchmark.h>

#include "bench/CountingAllocator.h"

#include <vector>

#include "fx/SandParticlePathFollower.h"
#include "fx/SandSettings.h"
#include "platform/engine/Engine.h"


namespace gf {
namespace {

constexpr int kCells = 100;
constexpr int kGrains = 40;
constexpr float kDt = 1.0f / 60;

void BM_SandFrame(benchmark::State& state) {
  Engine engine;
  SceneNode& board = engine.scene.CreateNode("Board");
  // A target far below keeps every flight going for the whole run.
  SceneNode& target = engine.scene.CreateNode("Target");
  target.SetLocalPosition({0, -1.0e6f, 0});
  SandSettings settings;
  settings.maxParticles = kGrains;
  settings.burstCount = kGrains;
  std::vector<SandParticlePathFollower*> flights;
  for (int i = 0; i < kCells; ++i) {
    SceneNode& cell = board.CreateChild("Cell");
    cell.SetLocalPosition({static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 4.5f, 0});
    flights.push_back(&AddSandEmitter(cell.CreateChild("Sand"), settings));
  }
  engine.RunFrame(kDt);
  for (SandParticlePathFollower* f : flights) f->Play(target, [] {}, [] {});
  engine.RunFrame(kDt);  // every grain seen once: aims and multipliers drawn

  long frames = 0;
  const long before = bench::allocations.load();
  for (auto _ : state) {
    engine.RunFrame(kDt);
    ++frames;
  }
  const long after = bench::allocations.load();

  size_t particleBytes = 0;
  long live = 0;
  for (SandParticlePathFollower* f : flights) {
    particleBytes += (f->particles.capacity() + static_cast<size_t>(f->ps->Capacity())) *
                     sizeof(Particle);
    live += f->ps->ParticleCount();
  }
  state.counters["allocs_per_frame"] =
      frames ? static_cast<double>(after - before) / static_cast<double>(frames) : 0;
  state.counters["live_grains"] = static_cast<double>(live);
  state.counters["particle_KiB"] = static_cast<double>(particleBytes) / 1024.0;
}
BENCHMARK(BM_SandFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace gf
