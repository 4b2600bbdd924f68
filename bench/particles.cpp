// One frame of the particle world with a board's worth of sand in the air:
// 100 emitters of 40 live grains each, with the limit-velocity stage off (as
// in flight) and on.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/engine/Engine.h"
#include "platform/particles/ParticleEmitter.h"

namespace gf {
namespace {

void BM_SimulateFrame(benchmark::State& state) {
  Engine engine;
  const ParticleSettings sand{.maxParticles = 40, .burstCount = 40, .startLifetime = 1e9f,
                              .startSpeed = {1, 3}, .shapeRadius = 0.3f, .gravityModifier = 0.5f,
                              .limitVelocity = {.enabled = state.range(0) != 0, .limit = 2, .dampen = 0.2f}};
  for (int i = 0; i < 100; ++i) {
    SceneNode& node = engine.scene.CreateNode("sand");
    node.SetLocalPosition({static_cast<float>(i % 10), static_cast<float>(i / 10), 0});
    node.AddComponent<ParticleEmitter>(sand).Play();
  }
  for (auto _ : state) engine.particles.Simulate(1 / 60.0f);
  state.counters["particles"] = 4000;
}
BENCHMARK(BM_SimulateFrame)->ArgName("limit")->Arg(0)->Arg(1);

// What the sand steering does to each emitter every frame: read, rewrite.
void BM_ReadAndWriteBack(benchmark::State& state) {
  Engine engine;
  SceneNode& node = engine.scene.CreateNode("sand");
  ParticleEmitter& e = node.AddComponent<ParticleEmitter>(
      ParticleSettings{.maxParticles = 40, .burstCount = 40, .startLifetime = 1e9f});
  e.Play();
  std::vector<Particle> buffer(40);
  for (auto _ : state) {
    const int n = e.GetParticles(buffer);
    for (int i = 0; i < n; ++i) buffer[static_cast<size_t>(i)].velocity.x += 0.001f;
    e.SetParticles(std::span<const Particle>(buffer.data(), static_cast<size_t>(n)));
  }
}
BENCHMARK(BM_ReadAndWriteBack);

}  // namespace
}  // namespace gf
