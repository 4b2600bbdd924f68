/*
 * Flies bursts of grains from a sand node to a target on a headless engine, and checks when the
 * two actions given to Play run, how the grains look and what one steering step does to their
 * velocity. The fixture builds the emitter, records the frame in which each action runs and steps
 * frames until the follower reports allArrived. MakeSand comes before Play, because its start-up
 * frame emits the burst. Tests of the steering formula call the scene's LateUpdate directly, so
 * that no particle movement mixes in.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "fx/SandParticlePathFollower.h"
#include "fx/SandSettings.h"
#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessLoop.h"
#include "settings/SettingsManager.h"

namespace gf {
namespace {

constexpr float kDt = 1.0f / 60;

class SandTest : public ::testing::Test {
 protected:
  // The nodes are made in the body, which runs after all members are initialised, so the engine
  // exists and the null initialisers cannot overwrite the pointers.
  SandTest() {
    target = &engine.scene.CreateNode("Target");
    sandNode = &engine.scene.CreateNode("Sand");
  }

  // A burst of `count` still grains emitted where the sand node stands.
  SandParticlePathFollower& MakeSand(int count, SandSettings s = {}) {
    // These override whatever the caller set: room for exactly the burst, and zero speed and
    // radius so the grains start at rest on the node. The settings come by value, so the caller's
    // own copy stays as it was.
    s.maxParticles = count;
    s.burstCount = count;
    s.startSpeed = 0;
    s.shapeRadius = 0;
    SandParticlePathFollower& sand = AddSandEmitter(*sandNode, s);
    loop.RunFrame();  // start-up frame
    return sand;
  }

  ParticleEmitter& Emitter(SandParticlePathFollower& sand) { return *sand.ps; }

  // Storing frame numbers rather than a plain count lets a test check both how often an action ran
  // and when.
  void PlayCounting(SandParticlePathFollower& sand) {
    sand.Play(*target, [this] { firstFrames.push_back(engine.clock.frameCount); },
              [this] { allFrames.push_back(engine.clock.frameCount); });
  }

  // Runs frames until the flight is over or the limit is reached.
  int RunUntilDone(SandParticlePathFollower& sand, int limit = 2000) {
    // The result is the number of frames run, 0 if the flight was already over. Running out of
    // frames returns the limit and does not fail the test, so callers must check the recorded
    // actions afterwards.
    for (int i = 0; i < limit; ++i) {
      if (sand.allArrived) return i;
      loop.RunFrame();
    }
    return limit;
  }

  Engine engine;
  HeadlessLoop loop = HeadlessLoop::WithDevices(engine, kDt);
  SceneNode* target = nullptr;
  SceneNode* sandNode = nullptr;
  std::vector<int64_t> firstFrames;
  std::vector<int64_t> allFrames;
};

TEST_F(SandTest, GrainAlreadyAtItsAimArrivesInTheFirstSteeringStep) {
  SandSettings s;
  // With no offset the aim is the target itself, which is where the grain is born.
  s.steering.offsetRadius = 0;
  SandParticlePathFollower& sand = MakeSand(1, s);
  PlayCounting(sand);
  loop.RunFrame();
  const int64_t playFrame = engine.clock.frameCount;
  EXPECT_EQ(firstFrames, std::vector<int64_t>{playFrame});
  // The last grain is gone in the same frame as the first action, yet the completion has not run.
  EXPECT_EQ(Emitter(sand).ParticleCount(), 0);
  EXPECT_TRUE(allFrames.empty());

  // The completion runs in the next frame that finds the emitter empty.
  loop.RunFrame();
  EXPECT_EQ(allFrames, std::vector<int64_t>{playFrame + 1});
  EXPECT_FALSE(sandNode->ActiveSelf());
  EXPECT_TRUE(sand.targetOffsets.empty());
}

TEST_F(SandTest, FlightToADistantTargetRunsEachActionOnceInOrder) {
  target->SetLocalPosition({0, -6, 0});
  SandParticlePathFollower& sand = MakeSand(40);
  // Stays at -1 if the action never runs, which cannot be mistaken for a particle count.
  int aliveAtFirst = -1;
  sand.Play(
      *target,
      [&] {
        firstFrames.push_back(engine.clock.frameCount);
        aliveAtFirst = Emitter(sand).ParticleCount();
      },
      [&] { allFrames.push_back(engine.clock.frameCount); });
  RunUntilDone(sand);
  ASSERT_EQ(firstFrames.size(), 1u);
  ASSERT_EQ(allFrames.size(), 1u);
  EXPECT_LT(firstFrames[0], allFrames[0]);
  EXPECT_EQ(aliveAtFirst, 40);  // the first grain ends after the action
  // Roughly six units at five units per second, with the turn-in.
  const float seconds = static_cast<float>(allFrames[0] - firstFrames[0] + 1) * kDt;
  EXPECT_LT(seconds, 3.0f);
  // Both maps are empty again and keep their room.
  EXPECT_EQ(sand.targetOffsets.size(), 0u);
  EXPECT_EQ(sand.speedMultipliers.size(), 0u);
}

// With less motion the grains fly the same way but show only near their
// aim; the flight's end is not put off by it.
TEST_F(SandTest, ReducedMotionShowsGrainsOnlyOverTheLastStretch) {
  SettingsManager::SetReducedMotion(true);
  target->SetLocalPosition({0, -6, 0});
  SandSettings s;
  // Makes the distance to the target equal the distance to the aim, which the checks below
  // measure.
  s.steering.offsetRadius = 0;
  SandParticlePathFollower& sand = MakeSand(20, s);
  sand.SetColor({1, 0, 0, 1});
  PlayCounting(sand);
  int seenFar = 0, hiddenNear = 0, seenNear = 0;
  std::vector<Particle> grains(20);
  // Ten seconds at most; a flight that takes longer fails the allArrived check after the loop.
  for (int frame = 0; frame < 600 && !sand.allArrived; ++frame) {
    loop.RunFrame();
    const int n = Emitter(sand).GetParticles(std::span<Particle>(grains));
    for (int i = 0; i < n; ++i) {
      const Particle& g = grains[static_cast<size_t>(i)];
      // Grains between 0.9 and 1.1 times the reach count as neither near nor far, so one just
      // crossing the limit cannot upset the counts.
      const bool near = Distance(g.position, target->WorldPosition()) <
                        SandParticlePathFollower::kReducedMotionReach * 0.9f;
      const bool far = Distance(g.position, target->WorldPosition()) >
                       SandParticlePathFollower::kReducedMotionReach * 1.1f;
      if (far && g.color.a > 0) ++seenFar;
      if (near && g.color.a == 0) ++hiddenNear;
      if (near && g.color.a >= SandParticlePathFollower::kMinGrainAlpha) ++seenNear;
    }
  }
  EXPECT_TRUE(sand.allArrived);
  EXPECT_EQ(firstFrames.size(), 1u);
  EXPECT_EQ(seenFar, 0) << "no grain shows on the long way";
  EXPECT_EQ(hiddenNear, 0) << "every grain shows by its slot, at its own opacity";
  // Shows that grains really were sampled near the target; otherwise a hiddenNear of zero could
  // mean nothing was looked at.
  EXPECT_GT(seenNear, 0);
}

TEST_F(SandTest, FollowsAMovingTarget) {
  target->SetLocalPosition({4, 0, 0});
  SandSettings s;
  s.steering.offsetRadius = 0;
  SandParticlePathFollower& sand = MakeSand(5, s);
  PlayCounting(sand);
  // Ten frames at about five units a second cover under one unit of the four, so the target moves
  // while the grains are still on their way.
  for (int i = 0; i < 10; ++i) loop.RunFrame();
  target->SetLocalPosition({0, -4, 0});
  RunUntilDone(sand);
  EXPECT_EQ(allFrames.size(), 1u);
}

TEST_F(SandTest, SecondPlayReplacesBothActions) {
  target->SetLocalPosition({0, -5, 0});
  SandParticlePathFollower& sand = MakeSand(10);
  int oldRuns = 0;
  sand.Play(*target, [&] { ++oldRuns; }, [&] { ++oldRuns; });
  // Too short for a five-unit flight, so neither old action has had its turn when the second Play
  // replaces them.
  for (int i = 0; i < 5; ++i) loop.RunFrame();
  SceneNode& other = engine.scene.CreateNode("Other");
  other.SetLocalPosition({3, 0, 0});
  // The value pushed does not matter; the checks below look at the sizes.
  sand.Play(other, [this] { firstFrames.push_back(1); }, [this] { allFrames.push_back(1); });
  RunUntilDone(sand);
  EXPECT_EQ(oldRuns, 0);
  EXPECT_EQ(firstFrames.size(), 1u);
  EXPECT_EQ(allFrames.size(), 1u);
}

TEST_F(SandTest, PlayAfterCompletionReactivatesAndRunsAFullFlight) {
  SandParticlePathFollower& sand = MakeSand(3);
  PlayCounting(sand);
  RunUntilDone(sand);
  ASSERT_FALSE(sandNode->ActiveSelf());
  target->SetLocalPosition({2, 2, 0});
  PlayCounting(sand);
  // Checked before any frame runs: Play itself switches the node back on.
  EXPECT_TRUE(sandNode->ActiveSelf());
  RunUntilDone(sand);
  // The vectors are not cleared between flights, so two entries mean one run per flight.
  EXPECT_EQ(firstFrames.size(), 2u);
  EXPECT_EQ(allFrames.size(), 2u);
}

TEST_F(SandTest, AnEmitterThatNeverEmitsRunsNoAction) {
  // With no burst the emitter is empty from the start. That must not pass for a finished flight,
  // so the completion waits for hasEmitted and the node stays active.
  SandParticlePathFollower& sand = MakeSand(0);
  PlayCounting(sand);
  for (int i = 0; i < 30; ++i) loop.RunFrame();
  EXPECT_FALSE(sand.hasEmitted);
  EXPECT_TRUE(firstFrames.empty());
  EXPECT_TRUE(allFrames.empty());
  EXPECT_TRUE(sandNode->ActiveSelf());
}

TEST_F(SandTest, ScatteredGrainsBurstOutAndLiveThreeSeconds) {
  SandSettings s;
  s.steering.offsetRadius = 0;
  SandParticlePathFollower& sand = MakeSand(4, s);
  sand.scatterOnArrival = true;
  PlayCounting(sand);
  loop.RunFrame();
  const int64_t arrival = engine.clock.frameCount;
  ASSERT_EQ(firstFrames.size(), 1u);
  std::vector<Particle> grains(4);
  // The grain count is unchanged after arrival: with scattering on, arriving grains live on
  // instead of being removed.
  ASSERT_EQ(Emitter(sand).GetParticles(grains), 4);
  for (const Particle& g : grains) {
    EXPECT_FLOAT_EQ(g.startLifetime, 3);
    EXPECT_GT(g.velocity.Length(), 0.5f);  // flung outward
  }
  // Damped from the next frame on: the speed falls by 3 % a frame.
  const float before = grains[0].velocity.Length();
  loop.RunFrame();
  Emitter(sand).GetParticles(grains);
  EXPECT_NEAR(grains[0].velocity.Length(), before * 0.97f, 1e-4f);

  // The scattered grains live 180 frames, so 400 leaves ample room.
  RunUntilDone(sand, 400);
  ASSERT_EQ(allFrames.size(), 1u);
  const float afterArrival = static_cast<float>(allFrames[0] - arrival) * kDt;
  // Two frames of slack, since the completion runs only in a frame that finds the emitter already
  // empty.
  EXPECT_NEAR(afterArrival, 3.0f, 2 * kDt);
  EXPECT_EQ(firstFrames.size(), 1u);
}

TEST_F(SandTest, SetColorKeepsTheHueWithOpacityBetweenFortyPercentAndFull) {
  SandParticlePathFollower& sand = MakeSand(40);
  // The alpha of 0.05 lies below the 0.4 floor, so the range check fails if it is passed straight
  // through.
  sand.SetColor({0.2f, 0.4f, 0.6f, 0.05f});
  target->SetLocalPosition({0, -50, 0});
  PlayCounting(sand);
  std::vector<Particle> grains(40);
  // Read right after Play with no frame in between, so the grains still carry the colour they were
  // given and none has arrived.
  const int n = Emitter(sand).GetParticles(grains);
  ASSERT_EQ(n, 40);
  for (const Particle& g : std::span(grains).first(n)) {
    EXPECT_FLOAT_EQ(g.color.r, 0.2f);
    EXPECT_FLOAT_EQ(g.color.b, 0.6f);
    EXPECT_GE(g.color.a, 0.4f);
    EXPECT_LE(g.color.a, 1.0f);
  }
}

// The expected speed is the blend, held between 0 and 1, times the full speed of 5: 2 gives 5, -1
// gives 0 and 0.2 gives 1.
struct LerpCase {
  float lerpSmooth;
  float expectedSpeed;  // after one steering step of a still grain
};

void PrintTo(const LerpCase& c, std::ostream* os) {
  *os << "lerpSmooth " << c.lerpSmooth << ", speed " << c.expectedSpeed;
}

// SandTest already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class SandLerpTest : public SandTest, public ::testing::WithParamInterface<LerpCase> {};

TEST_P(SandLerpTest, BlendIsClampedToZeroAndOne) {
  SandSettings s;
  s.steering.lerpSmooth = GetParam().lerpSmooth;
  // Noise, variation and offset are all off, so the blend alone decides the speed, and a target
  // straight above puts all of it on y.
  s.steering.velocityNoise = 0;
  s.steering.speedVariation = 0;
  s.steering.offsetRadius = 0;
  SandParticlePathFollower& sand = MakeSand(1, s);
  target->SetLocalPosition({0, 10, 0});
  PlayCounting(sand);
  // Steer once without the particle world moving anything in between.
  engine.scene.LateUpdate();
  std::vector<Particle> grain(1);
  ASSERT_EQ(Emitter(sand).GetParticles(grain), 1);
  EXPECT_NEAR(grain[0].velocity.y, GetParam().expectedSpeed, 1e-5f);
  EXPECT_NEAR(grain[0].velocity.x, 0, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Lerp, SandLerpTest,
                         ::testing::Values(LerpCase{2.0f, 5.0f}, LerpCase{-1.0f, 0.0f},
                                           LerpCase{0.2f, 1.0f}),
                         [](const auto& info) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so a printed float such as 0.2 or -1 would not do.
                           const float smooth = info.param.lerpSmooth;
                           return smooth > 1 ? std::string("AboveOneClampsToOne")
                                  : smooth < 0 ? std::string("BelowZeroClampsToZero")
                                               : std::string("InsideBlends");
                         });

TEST_F(SandTest, GrainsSharingASeedShareAimAndMultiplier) {
  SandSettings s;
  // Random noise could set the two grains apart; the offset and the speed variation stay in play,
  // since sharing them is what is tested.
  s.steering.velocityNoise = 0;
  SandParticlePathFollower& sand = MakeSand(2, s);
  target->SetLocalPosition({0, 10, 0});
  PlayCounting(sand);
  std::vector<Particle> grains(2);
  ASSERT_EQ(Emitter(sand).GetParticles(grains), 2);
  // GetParticles filled a copy, so the shared seed takes effect only once SetParticles writes it
  // back.
  grains[1].randomSeed = grains[0].randomSeed;
  Emitter(sand).SetParticles(grains);
  engine.scene.LateUpdate();
  Emitter(sand).GetParticles(grains);
  // One entry for two grains: the maps are keyed by seed.
  EXPECT_EQ(sand.targetOffsets.size(), 1u);
  EXPECT_EQ(sand.speedMultipliers.size(), 1u);
  EXPECT_NEAR(grains[0].velocity.x, grains[1].velocity.x, 1e-6f);
  EXPECT_NEAR(grains[0].velocity.y, grains[1].velocity.y, 1e-6f);
}

}  // namespace
}  // namespace gf
