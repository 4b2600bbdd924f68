// The browser backend's rules that need no browser: a haptic pattern as the
// on/off list navigator.vibrate takes, and the canvas's points as the game's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/web/CanvasFit.h"
#include "platform/backends/web/WebHaptics.h"

namespace gf {
namespace {

struct StepsCase {
  std::string name;
  std::vector<HapticPulse> pulses;
  std::vector<int> steps;
};

void PrintTo(const StepsCase& c, std::ostream* os) { *os << c.name; }

class VibrationStepsTest : public testing::TestWithParam<StepsCase> {};

TEST_P(VibrationStepsTest, AlternateOnAndOffFromTheStart) {
  EXPECT_EQ(VibrationSteps({"p", GetParam().pulses}), GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VibrationStepsTest,
    testing::Values(
        StepsCase{"One", {{0, 0.02f, 1}}, {20}},
        StepsCase{"Gap", {{0, 0.02f, 1}, {0.05f, 0.03f, 0.4f}}, {20, 30, 30}},
        StepsCase{"LateStart", {{0.1f, 0.02f, 1}}, {0, 100, 20}},
        StepsCase{"OutOfOrder", {{0.05f, 0.03f, 1}, {0, 0.02f, 1}}, {20, 30, 30}},
        StepsCase{"OverlapRunsAsOne", {{0, 0.05f, 1}, {0.03f, 0.05f, 1}}, {80}},
        StepsCase{"SilentLeftOut", {{0, 0.02f, 0}, {0.05f, 0.03f, 1}}, {0, 50, 30}},
        StepsCase{"Nothing", {}, {}}),
    [](const testing::TestParamInfo<StepsCase>& info) { return info.param.name; });

TEST(CanvasFitTest, TouchesLandInGamePixelsFromTheBottomLeft) {
  // 390 x 844 CSS pixels at a ratio of 3: the game's screen is the canvas.
  const Vec2 screen{1170, 2532};
  const Vec2i canvas{1170, 2532};
  EXPECT_EQ(FitScreen(screen, canvas).w, 1170);
  const Vec2 topLeft = CanvasToScreen({0, 0}, 3, screen, canvas);
  const Vec2 point = CanvasToScreen({100, 800}, 3, screen, canvas);
  EXPECT_FLOAT_EQ(topLeft.x, 0);
  EXPECT_FLOAT_EQ(topLeft.y, 2532);
  EXPECT_FLOAT_EQ(point.x, 300);
  EXPECT_FLOAT_EQ(point.y, 2532 - 2400);
}

TEST(CanvasFitTest, ACanvasOfAnotherShapeLetterboxesTheScreen) {
  // The page turned wider: the screen keeps its shape, centred.
  const Vec2 screen{1000, 2000};
  const TargetRect fit = FitScreen(screen, {3000, 2000});
  EXPECT_EQ(fit.x, 1000);
  EXPECT_EQ(fit.w, 1000);
  EXPECT_EQ(fit.h, 2000);
  const Vec2 middle = CanvasToScreen({1500, 1000}, 1, screen, {3000, 2000});
  EXPECT_FLOAT_EQ(middle.x, 500);
  EXPECT_FLOAT_EQ(middle.y, 1000);
  // Off the screen to its left: negative, so the backend drops the touch.
  EXPECT_LT(CanvasToScreen({500, 1000}, 1, screen, {3000, 2000}).x, 0);
}

}  // namespace
}  // namespace gf
