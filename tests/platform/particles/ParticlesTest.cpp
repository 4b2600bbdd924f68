/*
 * Checks the life of particles from an emitter's settings to their death, with a real engine and
 * scene but no drawing. The fixture puts an emitter on a node of its own, steps the engine's
 * particle system by hand and reads particles back as copies. Play is what allocates storage and
 * emits the burst, so settings, switches and node placement that should shape the burst come
 * before it. Most tests choose times and speeds so that the result can be worked out exactly, and
 * check ranges where values are random.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/particles/ParticleEmitter.h"

namespace gf {
namespace {

class ParticlesTest : public ::testing::Test {
 protected:
  // The node owns the emitter, so the returned reference is good only until that node is
  // destroyed.
  ParticleEmitter& Emitter(ParticleSettings settings, Vec3 at = {}) {
    SceneNode& node = engine.scene.CreateNode("fx");
    node.SetLocalPosition(at);
    return node.AddComponent<ParticleEmitter>(std::move(settings));
  }
  std::vector<Particle> Read(const ParticleEmitter& e) {
    // The buffer is sized for the most the emitter can hold, then cut to the count GetParticles
    // returns. Before the first Play both are zero.
    std::vector<Particle> out(static_cast<size_t>(e.Capacity()));
    out.resize(static_cast<size_t>(e.GetParticles(out)));
    return out;
  }
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.particles.Simulate(dt);
  }
  Engine engine;
};

TEST_F(ParticlesTest, PlayEmitsTheBurstAtOnceUpToTheMaximum) {
  ParticleEmitter& e = Emitter({.maxParticles = 12, .burstCount = 5});
  EXPECT_FALSE(e.IsAlive());
  EXPECT_EQ(e.Capacity(), 0) << "no storage before the first Play";
  e.Play();
  EXPECT_EQ(e.Capacity(), 12);
  EXPECT_EQ(e.ParticleCount(), 5);
  EXPECT_TRUE(e.IsPlaying());
  // Two more bursts would make 5 + 5 + 5 = 15; only 12 fit.
  e.Play();
  e.Play();
  EXPECT_EQ(e.ParticleCount(), 12) << "each Play adds a burst, capped by the maximum";
  e.Clear();
  EXPECT_EQ(e.ParticleCount(), 0);

  // A changed maximum takes effect at the next Play, which resizes the storage and cuts the burst
  // of 5 to 3.
  e.Settings().maxParticles = 3;
  e.Play();
  EXPECT_EQ(e.Capacity(), 3);
  EXPECT_EQ(e.ParticleCount(), 3);
}

TEST_F(ParticlesTest, ParticlesDieOfAgeAndTheEmitterStopsWhenEmpty) {
  ParticleEmitter& e = Emitter({.burstCount = 20, .startLifetime = {0.5f, 1.0f}});
  e.Play();
  std::vector<Particle> born = Read(e);
  for (const Particle& p : born) {
    EXPECT_GE(p.startLifetime, 0.5f);
    EXPECT_LE(p.startLifetime, 1.0f);
    EXPECT_EQ(p.remainingLifetime, p.startLifetime);
  }
  Step(0, 10);
  EXPECT_EQ(e.ParticleCount(), 20) << "no ageing while paused";
  // 0.4 in all, short of the shortest lifetime of 0.5, so none may die yet. The seven steps
  // further down bring it to 1.1, past the longest of 1.0.
  Step(0.1f, 4);
  EXPECT_EQ(e.ParticleCount(), 20);
  EXPECT_NEAR(Read(e)[0].remainingLifetime, born[0].startLifetime - 0.4f, 1e-5f);
  Step(0.1f, 7);
  EXPECT_EQ(e.ParticleCount(), 0);
  EXPECT_FALSE(e.IsPlaying());
  EXPECT_FALSE(e.IsAlive());
}

TEST_F(ParticlesTest, WrittenBackParticlesWithoutLifeAreGone) {
  ParticleEmitter& e = Emitter({.burstCount = 6});
  e.SetStartLifetime(std::numeric_limits<float>::infinity());
  e.Play();
  Step(0.5f, 100);
  std::vector<Particle> buffer(static_cast<size_t>(e.Capacity()));
  const int n = e.GetParticles(buffer);
  ASSERT_EQ(n, 6) << "an infinite lifetime never runs out";
  EXPECT_TRUE(std::isinf(buffer[0].remainingLifetime));
  // Negative, zero and NaN must all count as dead. NaN is the tricky one: it compares false with
  // everything, so a test for "at or below zero" alone would let it live.
  buffer[0].remainingLifetime = -1;
  buffer[2].remainingLifetime = 0;
  buffer[4].remainingLifetime = std::numeric_limits<float>::quiet_NaN();
  buffer[5].velocity = {7, 8, 0};
  // Seeds identify the survivors, which must close up in their old order: 1, 3, 5 become 0, 1, 2.
  const std::vector<uint32_t> kept{buffer[1].randomSeed, buffer[3].randomSeed, buffer[5].randomSeed};
  e.SetParticles(std::span<const Particle>(buffer.data(), static_cast<size_t>(n)));
  EXPECT_EQ(e.ParticleCount(), 3);
  std::vector<Particle> now = Read(e);
  EXPECT_EQ((std::vector<uint32_t>{now[0].randomSeed, now[1].randomSeed, now[2].randomSeed}), kept);
  EXPECT_EQ(now[2].velocity, (Vec3{7, 8, 0}));
  for (Particle& p : now) p.remainingLifetime = -1;
  e.SetParticles(now);
  EXPECT_EQ(e.ParticleCount(), 0);
  Step(0.1f);
  EXPECT_FALSE(e.IsAlive());
}

TEST_F(ParticlesTest, StartColourIsAPerParticleBlendOfTwo) {
  ParticleEmitter& e = Emitter({.maxParticles = 400, .burstCount = 400});
  // Only alpha differs between the two colours, so green must come out unchanged while alpha lands
  // between 0.4 and 1.0.
  e.SetStartColor({0.2f, 0.5f, 0.9f, 0.4f}, {0.2f, 0.5f, 0.9f, 1.0f});
  e.Play();
  float low = 1, high = 0;
  for (const Particle& p : Read(e)) {
    EXPECT_FLOAT_EQ(p.color.g, 0.5f);
    low = std::min(low, p.color.a);
    high = std::max(high, p.color.a);
  }
  EXPECT_GE(low, 0.4f);
  EXPECT_LE(high, 1.0f);
  EXPECT_LT(low, 0.45f) << "the blend spreads over the whole range";
  EXPECT_GT(high, 0.95f);
}

TEST_F(ParticlesTest, LimitVelocityCanBeSwitchedAtRunTime) {
  struct Case {
    bool enabled;
    float dampen;
    float speedAfterOneStep;
  };
  // Dampen is the share of the excess speed removed in the step: 10 - (10 - 2) * 0.5 = 6, and at 1
  // the speed drops right to the limit of 2. Switched off, it stays 10.
  for (const Case& c : {Case{true, 1, 2}, Case{true, 0.5f, 6}, Case{false, 1, 10}}) {
    SCOPED_TRACE(c.dampen);
    ParticleEmitter& e = Emitter({.burstCount = 4, .startSpeed = 10,
                                  .limitVelocity = {.enabled = true, .limit = 2, .dampen = c.dampen}});
    e.SetLimitVelocityEnabled(c.enabled);
    e.Play();
    Step(0.1f);
    for (const Particle& p : Read(e)) EXPECT_NEAR(p.velocity.Length(), c.speedAfterOneStep, 1e-4f);
  }
}

TEST_F(ParticlesTest, GravityAndVelocityMoveParticles) {
  ParticleEmitter& e = Emitter({.burstCount = 1, .startSpeed = 0, .gravityModifier = 2}, {1, 2, 0});
  e.Play();
  Step(0.5f);
  const Particle p = Read(e)[0];
  // Twice gravity for half a second: 2 * 9.81 * 0.5 = 9.81 downwards. The position then moves by
  // this new velocity for the whole step; moving by the old one, zero, would leave y at 2.
  EXPECT_FLOAT_EQ(p.velocity.y, -9.81f);
  EXPECT_FLOAT_EQ(p.position.y, 2 - 9.81f * 0.5f);
  EXPECT_FLOAT_EQ(p.position.x, 1);
}

TEST_F(ParticlesTest, WorldSpaceParticlesStayPutWhileLocalOnesRideAlong) {
  ParticleEmitter& world = Emitter({.burstCount = 3, .startSpeed = 0}, {5, 5, 0});
  ParticleEmitter& local = Emitter(
      {.burstCount = 3, .startSpeed = 0, .simulationSpace = SimulationSpace::Local}, {5, 5, 0});
  world.Play();
  local.Play();
  // Both nodes move after the burst, and with no start speed nothing else shifts the particles.
  // Local positions stay at the origin and ToWorld adds the node's new place.
  world.Node().SetLocalPosition({-1, 0, 0});
  local.Node().SetLocalPosition({-1, 0, 0});
  Step(0.1f);
  for (const Particle& p : Read(world)) {
    EXPECT_EQ(p.position, (Vec3{5, 5, 0}));
    EXPECT_EQ(world.ToWorld(p.position), (Vec3{5, 5, 0}));
  }
  for (const Particle& p : Read(local)) {
    EXPECT_EQ(p.position, (Vec3{0, 0, 0}));
    EXPECT_EQ(local.ToWorld(p.position), (Vec3{-1, 0, 0}));
  }
}

TEST_F(ParticlesTest, ShapesAimOutwardsOrUpTheNodesWay) {
  ParticleEmitter& circle = Emitter(
      {.maxParticles = 100, .burstCount = 100, .startSpeed = 2, .shapeRadius = 0.5f}, {3, 0, 0});
  circle.Play();
  for (const Particle& p : Read(circle)) {
    const Vec3 out = p.position - Vec3{3, 0, 0};
    EXPECT_LE(out.Length(), 0.5f + 1e-5f);
    EXPECT_NEAR(p.velocity.Length(), 2, 1e-5f);
    // The cross product is zero when velocity and offset lie on one line; the dot product below
    // rules out pointing inwards.
    EXPECT_NEAR(out.x * p.velocity.y - out.y * p.velocity.x, 0, 1e-5f) << "radial";
    EXPECT_GE(out.x * p.velocity.x + out.y * p.velocity.y, 0) << "outwards";
  }
  ParticleEmitter& cone = Emitter({.maxParticles = 100, .burstCount = 100, .shape = EmitShape::Cone,
                                   .coneAngle = 20});
  cone.Node().SetLocalRotation(90);  // up turns to -x
  cone.Play();
  // A direction within 20 degrees of -x has at least cos 20, about 0.94, of its length along it.
  for (const Particle& p : Read(cone))
    EXPECT_GE(-p.velocity.x, std::cos(20 * kPi / 180) - 1e-5f);
}

TEST_F(ParticlesTest, LoopingEmitsAtItsRateUntilStopped) {
  ParticleEmitter& e = Emitter({.maxParticles = 100, .burstCount = 0, .looping = true,
                                .rateOverTime = 10, .startLifetime = 100});
  e.Play();
  // One second in all at 10 a second. The lifetime of 100 keeps deaths out of the count.
  Step(0.05f, 20);
  EXPECT_EQ(e.ParticleCount(), 10);
  e.Stop();
  EXPECT_TRUE(e.IsAlive());
  Step(0.05f, 20);
  EXPECT_EQ(e.ParticleCount(), 10);
  EXPECT_FALSE(e.IsPlaying());
}

TEST_F(ParticlesTest, SeedsAreUniqueAcrossEmittersAndStableForLife) {
  // Five rounds of two full emitters draw 5000 seeds; insert reports false on the first repeat.
  // Clear makes room for a whole new burst, and must not start the seeds over.
  ParticleEmitter& a = Emitter({.maxParticles = 500, .burstCount = 500});
  ParticleEmitter& b = Emitter({.maxParticles = 500, .burstCount = 500});
  std::set<uint32_t> seen;
  for (int round = 0; round < 5; ++round) {
    a.Clear();
    a.Play();
    b.Clear();
    b.Play();
    for (const Particle& p : Read(a)) EXPECT_TRUE(seen.insert(p.randomSeed).second);
    for (const Particle& p : Read(b)) EXPECT_TRUE(seen.insert(p.randomSeed).second);
  }
  const std::vector<Particle> before = Read(a);
  Step(0.1f, 3);
  const std::vector<Particle> after = Read(a);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i].randomSeed, before[i].randomSeed);
}

TEST_F(ParticlesTest, OnlyLiveEmittersSimulateAndDestroyedOnesLeave) {
  ParticleEmitter& e = Emitter({.burstCount = 2, .startLifetime = 1});
  ParticleEmitter& off = Emitter({.burstCount = 2, .startLifetime = 1});
  e.Play();
  off.Play();
  // Switched off only after Play, so it holds particles that would age if it were stepped.
  off.Node().SetActive(false);
  engine.RunFrame(0.5f);
  EXPECT_FLOAT_EQ(Read(e)[0].remainingLifetime, 0.5f);
  EXPECT_FLOAT_EQ(Read(off)[0].remainingLifetime, 1) << "an inactive node's emitter waits";
  EXPECT_EQ(engine.particles.Emitters().size(), 2u);
  // The emitter goes with its node, so e must not be used from here on.
  engine.scene.DestroyNow(e.Node());
  engine.RunFrame(0.1f);
  EXPECT_EQ(engine.particles.Emitters(), (std::vector<ParticleEmitter*>{&off}));
}

}  // namespace
}  // namespace gf
