/*
 * Checks the path of a haptic pattern from a player, through the running engine's haptics, to the
 * device behind it. A play that reaches an engine is recorded as an event with a frame number,
 * told to the listener and passed on to the device. The tests also cover the device's bounded
 * history and the messages for malformed pulses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/haptics/HapticPlayer.h"
#include "platform/backends/headless/HeadlessHaptics.h"
#include "platform/backends/headless/HeadlessLoop.h"

namespace gf {
namespace {

HapticPattern Pattern(std::string name) {
  return {std::move(name), {{0, 0.02f, 1}, {0.05f, 0.03f, 0.4f}}};
}

TEST(HapticsTest, PlaysReachTheDeviceAndAreRecordedWithTheirFrame) {
  Engine engine;
  HeadlessLoop loop(engine);
  loop.AttachDevices();
  std::vector<HapticEvent> heard;
  engine.haptics.SetListener([&](const HapticEvent& e) { heard.push_back(e); });
  const HapticPlayer tap(Pattern("tap")), tick(Pattern("tick"));

  loop.RunFrames(3);
  tap.Play();
  loop.RunFrame();
  tick.Play();
  tap.Play();

  // The number is how many frames have completed: three before the first tap, four before the
  // other two, whose order of play is kept.
  const std::vector<HapticEvent> expected = {{3, "tap"}, {4, "tick"}, {4, "tap"}};
  EXPECT_EQ(heard, expected);
  EXPECT_EQ(engine.haptics.Events(), expected);
  auto* device = dynamic_cast<HeadlessHaptics*>(engine.haptics.Backend());
  ASSERT_NE(device, nullptr);
  ASSERT_EQ(device->Played().size(), 3u);
  EXPECT_EQ(device->Played()[1].pulses, Pattern("tick").pulses);

  std::vector<HapticEvent> taken;
  engine.haptics.TakeEvents(taken);
  EXPECT_EQ(taken.size(), 3u);
  EXPECT_TRUE(engine.haptics.Events().empty());
}

TEST(HapticsTest, TheHeadlessDeviceKeepsOnlyTheLatestPatterns) {
  HeadlessHaptics device;
  // Ten more than fit: names 0 to 9 drop off the front, leaving 10 as the oldest.
  for (std::size_t i = 0; i < HeadlessHaptics::kKept + 10; ++i) device.Play(Pattern(std::to_string(i)));
  ASSERT_EQ(device.Played().size(), HeadlessHaptics::kKept);
  EXPECT_EQ(device.Played().front().name, "10");
  EXPECT_EQ(device.Played().back().name, std::to_string(HeadlessHaptics::kKept + 9));
}

TEST(HapticsTest, APlayerPlaysOnlyOnTheEngineThatRuns) {
  const HapticPlayer sand(Pattern("sand"));
  ASSERT_EQ(Engine::TryGet(), nullptr);
  sand.Play();  // nothing to play on, and nothing kept for a later engine
  Engine engine;
  EXPECT_TRUE(engine.haptics.Events().empty());
  sand.Play();
  const std::vector<HapticEvent> expected = {{0, "sand"}};
  EXPECT_EQ(engine.haptics.Events(), expected);
}

TEST(HapticsTest, PatternProblemsNameThePulse) {
  struct Case {
    HapticPulse pulse;
    const char* problem;  // null: sound
  };
  const Case cases[] = {
      {{0, 0.1f, 0}, nullptr}, {{0.2f, 0.1f, 1}, nullptr},     {{-0.1f, 0.1f, 1}, "start"},
      {{0, 0, 1}, "duration"}, {{0, 0.1f, 1.5f}, "intensity"}, {{0, 0.1f, -0.5f}, "intensity"},
  };
  for (const Case& c : cases) {
    // A sound pulse comes first, so the one under test has index 1 and the message must name it,
    // counting from zero.
    const HapticPattern pattern{"tick", {{0, 0.01f, 1}, c.pulse}};
    const auto problem = pattern.Problem();
    if (!c.problem) {
      EXPECT_FALSE(problem) << *problem;
      continue;
    }
    ASSERT_TRUE(problem) << c.problem;
    EXPECT_NE(problem->find("\"tick\", pulse 1"), std::string::npos) << *problem;
    EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
  }
  // Duration is the end of the last pulse, 0.05 + 0.03, not the sum of the pulse durations, which
  // would be 0.05.
  EXPECT_FLOAT_EQ(Pattern("tap").Duration(), 0.08f);
}

}  // namespace
}  // namespace gf
