/*
 * Checks the layout over a table of screens: first the frame and the unit scale against the
 * expected values, then the camera and the tray offset against the areas the layout gives. Each
 * table row runs through both parameterised tests. A last test pins the reference screen, where
 * the unit is 1, to fixed camera values.
 */
#include "game/Layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace gf {
namespace {

struct LayoutCase {
  // Also becomes the test's suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  Vec2 screen;
  SafeArea safeArea;
  Rect frame;  // expected
  float unit;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {};

// Compared with a tolerance, because scales such as 1400 / 1080 have no exact float value.
void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.center.x, want.center.x, 1e-3);
  EXPECT_NEAR(got.center.y, want.center.y, 1e-3);
  EXPECT_NEAR(got.size.x, want.size.x, 1e-3);
  EXPECT_NEAR(got.size.y, want.size.y, 1e-3);
}

// The frame is the safe screen, no wider than 3:4; sizes follow its width,
// or its height where the reference's proportions would not fit.
TEST_P(LayoutTest, FrameAndUnitFollowTheSafeScreensShortSide) {
  const LayoutCase& c = GetParam();
  const Layout layout = Layout::For(c.screen, c.safeArea);
  ExpectRect(layout.frame, c.frame);
  EXPECT_NEAR(layout.unit, c.unit, 1e-5);
  EXPECT_NEAR(layout.topBar.size.y, Layout::kTopBarHeight * c.unit, 1e-3);
  EXPECT_NEAR(layout.tray.size.y, Layout::kTrayHeight * c.unit, 1e-3);
  EXPECT_GE(layout.board.size.y, (1920 - Layout::kTopBarHeight - Layout::kTrayHeight) * c.unit - 1e-3)
      << "the board's area never gets less than the reference's share";
}

// The camera shows the reference board world in the board's area, and the
// tray's world top at the tray's top, on any screen.
TEST_P(LayoutTest, CameraMapsTheBoardWorldIntoTheBoardsAreaAndTheTrayIntoTheTray) {
  const LayoutCase& c = GetParam();
  const Layout layout = Layout::For(c.screen, c.safeArea);
  Camera camera;
  layout.FitCamera(camera);
  EXPECT_NEAR(camera.PixelsPerUnit(), 100 * c.unit, 1e-3);
  const Vec2 boardCentre = camera.WorldToScreenPoint({Layout::kBoardWorldCentre.x, Layout::kBoardWorldCentre.y, 0});
  EXPECT_NEAR(boardCentre.x, layout.board.center.x, 1e-2);
  EXPECT_NEAR(boardCentre.y, layout.board.center.y, 1e-2);
  const Vec3 offset = layout.TrayOffset();
  // The offset is added in world space before projection, so this checks it together with the
  // camera's scale.
  const Vec2 trayTop = camera.WorldToScreenPoint(Vec3{0, Layout::kTrayWorldTop, 0} + offset);
  EXPECT_NEAR(trayTop.x, layout.tray.center.x, 1e-2);
  EXPECT_NEAR(trayTop.y, layout.tray.Max().y, 1e-2);
}

// Insets run top, right, bottom, left: {150, 20, 110, 20} on 1440 x 3200 leaves 1400 x 2940,
// centred at y = 110 + 1470 = 1580. The unit is the smaller of two ratios. Upright screens compare
// width / 1080 with height / 1920, so the tablet takes 2048 / 1920 = 1.07 over 1536 / 1080 = 1.42.
// Landscape ones compare width / 2160 with height / 1260: the full 1920 x 1080 takes 0.857 from
// its height, while the notch cuts the width to 1820 and its 0.843 wins.
INSTANTIATE_TEST_SUITE_P(
    Screens, LayoutTest,
    ::testing::Values(
        LayoutCase{"Reference", {1080, 1920}, {}, {{540, 960}, {1080, 1920}}, 1},
        LayoutCase{"TallPhoneFollowsItsWidth", {1080, 2340}, {}, {{540, 1170}, {1080, 2340}}, 1},
        LayoutCase{"InsetsShrinkTheFrame", {1440, 3200}, {150, 20, 110, 20}, {{720, 1580}, {1400, 2940}},
                   1400.0f / 1080},
        LayoutCase{"TabletFollowsItsHeight", {1536, 2048}, {}, {{768, 1024}, {1536, 2048}}, 2048.0f / 1920},
        LayoutCase{"LandscapeTakesTheWholeScreen", {1920, 1080}, {}, {{960, 540}, {1920, 1080}},
                   1080.0f / 1260},
        LayoutCase{"SideNotchShrinksTheLandscapeFrame", {1920, 1080}, {0, 0, 0, 100},
                   {{1010, 540}, {1820, 1080}}, 1820.0f / 2160},
        LayoutCase{"LandscapePhoneFollowsItsHeight", {915, 412}, {}, {{457.5f, 206}, {915, 412}},
                   412.0f / 1260}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(ReferenceLayoutTest, KeepsTheReferenceCameraAndTray) {
  const Layout layout = Layout::For(Layout::kReferenceScreen);
  Camera camera;
  layout.FitCamera(camera);
  EXPECT_NEAR(camera.position.x, 0, 1e-5);
  EXPECT_NEAR(camera.position.y, 0, 1e-5);
  // Half the visible height: 1920 pixels at 100 per world unit are 19.2 units.
  EXPECT_NEAR(camera.orthographicSize, 9.6f, 1e-5);
  EXPECT_NEAR(layout.TrayOffset().y, 0, 1e-5);
}

}  // namespace
}  // namespace gf
