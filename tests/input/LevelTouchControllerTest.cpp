// Sections, each opening with a "// ---- " line:
//   The fixture                a map, a camera, the controller and fingers frame by frame
//   One finger                 taps, drags and what stops them
//   Two fingers                pinch zoom
//   Clamp                      the map kept within its bounds
//   Slider                     the zoom slider
//   Wheel                      the mouse's zoom
//   Intro and the game's flag  the level's intro zoom and the in-play flag

#include "input/LevelTouchController.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/Cell.h"
#include "game/GameManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/animation/Ease.h"
#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessLoop.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSlider.h"

namespace gf {
namespace {

// The loop advances by this much per frame, so the tests turn times into frame counts: 15 frames
// are 0.25 s, 18 are 0.3 s and 120 are 2 s.
constexpr float kDt = 1.0f / 60;
// The default camera shows 100 screen pixels per world unit, with world
// (0, 0) at the screen's centre.
constexpr Vec2 kCentre{540, 960};
// Converts finger travel into expected map travel: a move of 50 px should pan the map by 50 / 100
// = 0.5 world units.
constexpr float kPixelsPerUnit = 100;

// The id is what ties a finger's touches together from frame to frame. The helpers below default
// it to 0, so one-finger tests leave it out and pinch tests give their fingers 0 and 1.
Touch T(int id, TouchPhase phase, Vec2 position) { return {id, phase, position}; }
Touch Down(Vec2 p, int id = 0) { return T(id, TouchPhase::Began, p); }
Touch Move(Vec2 p, int id = 0) { return T(id, TouchPhase::Moved, p); }
Touch Still(Vec2 p, int id = 0) { return T(id, TouchPhase::Stationary, p); }
Touch Up(Vec2 p, int id = 0) { return T(id, TouchPhase::Ended, p); }

// ---- The fixture ----

class LevelTouchControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The flag is static and outlives the controller. A test may end with it still true, as the
    // last intro test does, so it is cleared before each test.
    LevelTouchController::IsDraggingOrZooming = false;
    map = &engine.scene.CreateNode("Map");
    controller = &engine.scene.CreateNode("Touch").AddComponent<LevelTouchController>();
    controller->mapRoot = map;
    // At scale 1 this size gives pan bounds of half of it either way, x within 4 and y within 5.
    // Tests that must not meet the bounds set a far larger size.
    controller->levelSize = {8, 10};
  }

  // A zoom slider across the bottom of the screen, away from the board.
  UiSlider& AddSlider() {
    SceneNode& node = engine.scene.CreateNode("ZoomSlider");
    slider = &node.AddComponent<UiSlider>(UiLayout::At({0.5f, 0}, {0, 100}, {600, 60}));
    // Tests add the slider before they call Init, since Init is what gives it its range and shows
    // or hides it.
    controller->zoomSlider = slider;
    return *slider;
  }

  // A cell under the map root whose every tap leaves one immortal particle,
  // so the particle count is the tap count.
  Cell& AddCell(Vec3 local) {
    // The cell hangs under the map, so panning and scaling the map carry its collider along. At
    // scale 1 the 1 x 1 collider covers 100 x 100 px of the screen.
    SceneNode& node = map->CreateChild("Cell");
    node.SetLocalPosition(local);
    node.AddComponent<BoxCollider>(Vec2{1, 1});
    Cell& cell = node.AddComponent<Cell>();
    ParticleSettings settings;
    settings.burstCount = 1;
    settings.startLifetime = 1000;
    cell.tapVfx = &node.CreateChild("Tap").AddComponent<ParticleEmitter>(settings);
    return cell;
  }
  // Needs a cell made by AddCell, which fills in tapVfx. The count grows over the whole test, so
  // tests with several taps compare running totals.
  static int Taps(const Cell& cell) { return cell.tapVfx->ParticleCount(); }

  // Puts the level in play without an intro (no game manager: the gate on
  // the game's flag is skipped).
  void Play() {
    // Init works from the current `data`, so a test changes its fields before calling this. Tests
    // with several cases call it again for each one.
    controller->Init(data);
    Frame();
  }

  // The list is the full set of fingers for that frame. A finger left out of it is simply gone,
  // with no Ended touch, and an empty list is a frame with nobody touching.
  void Frame(std::vector<Touch> touches = {}) { loop.RunFrame(std::move(touches)); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  Vec3 MapPosition() const { return map->WorldPosition(); }
  // Reads x alone, which stands for the whole scale as long as the three axes are equal. The pinch
  // test checks that the controller keeps them so.
  float MapScale() const { return map->LocalScale().x; }
  void SetMapScale(float s) { map->SetLocalScale({s, s, s}); }

  // Declared before the loop because the loop's initializer takes the engine: members are built in
  // this order and destroyed in the reverse one.
  Engine engine;
  HeadlessLoop loop = HeadlessLoop::WithDevices(engine, kDt);
  SceneNode* map = nullptr;
  LevelTouchController* controller = nullptr;
  UiSlider* slider = nullptr;
  // Used untouched it describes a level where drag, zoom and the slider are on; tests switch
  // single fields off.
  LevelData data;
};

// ---- One finger ----

TEST_F(LevelTouchControllerTest, EveryMovePansButOnlyPastTheThresholdIsADrag) {
  struct Case {
    float pixels;
    bool drag;
  };
  // The threshold is exclusive: 10 px is not yet a drag, 11 px is. The map moves in each case, by
  // 0.05, 0.1 and 0.11 units.
  for (const Case c : {Case{5, false}, Case{10, false}, Case{11, true}}) {
    SCOPED_TRACE(c.pixels);
    // The case before left the map panned, and the check below measures from the origin.
    map->SetWorldPosition({});
    Play();
    Frame({Down(kCentre)});
    Frame({Move(kCentre + Vec2{c.pixels, 0})});
    EXPECT_EQ(LevelTouchController::IsDraggingOrZooming, c.drag);
    EXPECT_NEAR(MapPosition().x, c.pixels / kPixelsPerUnit, 1e-5f);
    Frame({Up(kCentre + Vec2{c.pixels, 0})});
    EXPECT_FALSE(LevelTouchController::IsDraggingOrZooming);
  }
}

TEST_F(LevelTouchControllerTest, TheMapFollowsTheFingerFromItsLastPosition) {
  Play();
  Frame({Down(kCentre)});
  // The pan is the step since the last frame: 50 px here, none for the stationary frame, then 30
  // px more, which makes 0.8 units. Measuring from the touch's start each time would add 50 and 80
  // to give 1.3.
  Frame({Move(kCentre + Vec2{50, 0})});
  Frame({Still(kCentre + Vec2{50, 0})});
  Frame({Move(kCentre + Vec2{80, -120})});
  EXPECT_NEAR(MapPosition().x, 0.8f, 1e-5f);
  EXPECT_NEAR(MapPosition().y, -1.2f, 1e-5f);
}

TEST_F(LevelTouchControllerTest, TapLimitsOfTimeAndDistance) {
  struct Case {
    const char* name;
    std::vector<Vec2> path;  // offsets of the moved frames before the lift
    Vec2 lift;
    int heldFrames;  // frames between the touch's start and its end
    bool tapped;
  };
  // A tap may end up to 20 px from its start, measured as a straight line: (12, 16) is sqrt(144 +
  // 256) = 20 and passes, 21 does not. A hold of 0.25 s passes and one of 0.3 s fails. The cell
  // reaches 50 px from the centre, so the 21 px lift is still over it and is turned down for its
  // distance.
  const std::vector<Case> cases = {
      {"still", {}, {0, 0}, 1, true},
      {"19 px away", {}, {19, 0}, 5, true},
      {"20 px away", {}, {12, 16}, 5, true},
      {"21 px away", {}, {21, 0}, 5, false},
      {"0.25 s", {}, {0, 0}, 15, true},
      {"0.3 s", {}, {0, 0}, 18, false},
      {"0.3 s, wandered and came back", {{30, 0}}, {0, 0}, 18, false},
      // Back near its start in time, a wander still ends in a tap: the lift
      // frame has no drag flag left to reject it.
      {"wandered and came back", {{30, 0}, {0, 0}}, {0, 0}, 5, true},
  };
  Cell& cell = AddCell({0, 0, 0});
  controller->levelSize = {100, 100};
  // Particles from earlier cases are still alive, so each case compares with the running total.
  int taps = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map->SetWorldPosition({});
    Play();
    Frame({Down(kCentre)});
    // Each path point takes one frame and stationary frames fill the rest, so that the lift is
    // frame number heldFrames after the start. With 5 held frames and two path points that is two
    // moves, two still frames and the lift.
    int frames = 0;
    Vec2 at = kCentre;
    for (Vec2 offset : c.path) {
      at = kCentre + offset;
      Frame({Move(at)});
      ++frames;
    }
    for (; frames < c.heldFrames - 1; ++frames) Frame({Still(at)});
    // Where the path is empty, the finger jumps to the lift point in the lift frame itself. The
    // map is not panned by that jump.
    Frame({Up(kCentre + c.lift)});
    if (c.tapped) ++taps;
    EXPECT_EQ(Taps(cell), taps);
  }
}

TEST_F(LevelTouchControllerTest, TheCellUnderTheLiftPointIsTapped) {
  // Cell a spans screen x 490..590, cell b 590..690.
  Cell& a = AddCell({0, 0, 0});
  Cell& b = AddCell({1, 0, 0});
  Play();
  // The touch starts on a and lifts 19 px away on b, within the tap's distance. The lift must not
  // pan first: a shift of 19 px would bring a to 509..609 and put it under the finger.
  Frame({Down({580, 960})});
  Frame({Up({599, 960})});
  EXPECT_EQ(Taps(a), 0);
  EXPECT_EQ(Taps(b), 1);
}

TEST_F(LevelTouchControllerTest, AShortDragPansAndStillTaps) {
  Cell& cell = AddCell({0, 0, 0});
  Play();
  Frame({Down(kCentre)});
  // 15 px is past the 10 px drag threshold but within the 20 px tap limit, so one gesture counts
  // as both. The cell has moved with the finger and now spans 505..605, with the lift at 555.
  Frame({Move(kCentre + Vec2{15, 0})});
  EXPECT_TRUE(LevelTouchController::IsDraggingOrZooming);
  Frame({Up(kCentre + Vec2{15, 0})});
  EXPECT_NEAR(MapPosition().x, 0.15f, 1e-5f);
  EXPECT_EQ(Taps(cell), 1);
}

TEST_F(LevelTouchControllerTest, EmptySpaceAndForeignCollidersTakeNoTap) {
  Cell& cell = AddCell({0, 0, 0});
  map->CreateChild("Wall").AddComponent<BoxCollider>(Vec2{1, 1});  // at (0, 0) too, registered last
  Play();
  // The wall lies over the cell and has no Cell of its own. It takes the hit, and the tap does not
  // pass through to the cell beneath.
  Frame({Down(kCentre)});
  Frame({Up(kCentre)});
  // 300 px is 3 units from the centre, where no collider stands.
  Frame({Down(kCentre + Vec2{300, 0})});
  Frame({Up(kCentre + Vec2{300, 0})});
  EXPECT_EQ(Taps(cell), 0);
}

TEST_F(LevelTouchControllerTest, WithoutDragAFingerStillTaps) {
  data.allowDrag = false;
  Cell& cell = AddCell({0, 0, 0});
  Play();
  Frame({Down(kCentre)});
  // With drag allowed, these 15 px would pan the map by 0.15 and raise the flag.
  Frame({Move(kCentre + Vec2{15, 0})});
  EXPECT_EQ(MapPosition(), Vec3());
  EXPECT_FALSE(LevelTouchController::IsDraggingOrZooming);
  Frame({Up(kCentre + Vec2{15, 0})});
  EXPECT_EQ(Taps(cell), 1);
}

TEST_F(LevelTouchControllerTest, ATouchThatBeginsOverTheUiIsIgnoredUntilItEnds) {
  Cell& cell = AddCell({0, 0, 0});
  // A button-sized picture just above the cell.
  engine.scene.CreateNode("Button").AddComponent<UiImage>(UiLayout::At({0.5f, 0.5f}, {0, 100}, {200, 100}));
  Play();
  const Vec2 onUi = kCentre + Vec2{0, 100};
  Frame({Down(onUi)});
  // The finger slides off the picture and onto the board, yet stays blocked: the verdict is taken
  // where the touch began. Unblocked, the two moves would pan the map by -1 in y.
  Frame({Move(kCentre + Vec2{0, 50})});
  Frame({Move(kCentre)});
  EXPECT_EQ(MapPosition(), Vec3());
  EXPECT_FALSE(LevelTouchController::IsDraggingOrZooming);
  Frame({Up(kCentre)});
  EXPECT_EQ(Taps(cell), 0);
  // The next touch is judged afresh.
  Frame({Down(kCentre)});
  Frame({Up(kCentre)});
  EXPECT_EQ(Taps(cell), 1);
}

TEST_F(LevelTouchControllerTest, ABlockedTouchStaysBlockedWhenASecondFingerJoins) {
  engine.scene.CreateNode("Button").AddComponent<UiImage>(UiLayout::At({0.5f, 0.5f}, {0, 500}, {200, 100}));
  Play();
  const Vec2 onUi = kCentre + Vec2{0, 500};
  Frame({Down(onUi)});
  Frame({Still(onUi), Down(kCentre, 1)});
  // Without the block this would do both things checked below. The distance between the fingers
  // grows from 500 to about 510 px, and their midpoint moves 50 px to the right.
  Frame({Still(onUi), Move(kCentre + Vec2{100, 0}, 1)});
  EXPECT_EQ(MapScale(), 1);
  EXPECT_EQ(MapPosition(), Vec3());
  // Either finger lifting releases the pinch; the one left then starts over.
  Frame({Still(onUi), Up(kCentre + Vec2{100, 0}, 1)});
  EXPECT_FALSE(controller->isUIBlockingTouch);
}

// ---- Two fingers ----

TEST_F(LevelTouchControllerTest, PinchAddsSpreadTimesSpeedWithinTheRange) {
  struct Case {
    float start, spread, expected;
  };
  controller->levelSize = {100, 100};
  // The speed is 0.005 of scale per pixel of spread, so 100 px add 0.5. The last two cases run
  // into the range: 2.3 + 0.5 stops at 2.5 and 0.7 - 0.5 stops at 0.5.
  const Case cases[] = {{1, 100, 1.5f}, {1, -100, 0.5f}, {2.3f, 100, 2.5f}, {0.7f, -100, 0.5f}};
  for (const Case c : cases) {
    SCOPED_TRACE(c.start);
    SetMapScale(c.start);
    Play();
    const Vec2 a = kCentre - Vec2{100, 0}, b = kCentre + Vec2{100, 0};
    Frame({Down(a, 0), Down(b, 1)});
    EXPECT_EQ(MapScale(), c.start);  // the first frame only takes the baseline
    EXPECT_TRUE(LevelTouchController::IsDraggingOrZooming);
    // Each finger takes half of the change in opposite directions, which keeps the midpoint still
    // and leaves panning out of the case.
    const Vec2 half{c.spread * 0.5f, 0};
    Frame({Move(a - half, 0), Move(b + half, 1)});
    EXPECT_NEAR(MapScale(), c.expected, 1e-5f);
    EXPECT_EQ(map->LocalScale(), Vec3(MapScale(), MapScale(), MapScale()));
    // Both fingers lift and an empty frame follows, so the next case starts its pinch with a new
    // baseline.
    Frame({Up(a - half, 0), Up(b + half, 1)});
    Frame();
  }
}

TEST_F(LevelTouchControllerTest, PinchPansByItsMidpointAndTheLeftFingerRebasesTheDrag) {
  controller->levelSize = {100, 100};
  Play();
  const Vec2 a = kCentre - Vec2{100, 0}, b = kCentre + Vec2{100, 0};
  const Vec2 shift{50, 30};
  Frame({Down(a, 0), Down(b, 1)});
  // Both fingers move alike: the spread stays at 200 px and the scale at 1, while the midpoint
  // carries the map by (0.5, 0.3).
  Frame({Move(a + shift, 0), Move(b + shift, 1)});
  EXPECT_NEAR(MapPosition().x, 0.5f, 1e-5f);
  EXPECT_NEAR(MapPosition().y, 0.3f, 1e-5f);
  EXPECT_NEAR(MapScale(), 1, 1e-6f);
  // One finger left: its first frame moves nothing, the next ones pan.
  Frame({Move(a + shift + Vec2{40, 0}, 0)});
  EXPECT_NEAR(MapPosition().x, 0.5f, 1e-5f);
  // The frame before made +40 px the drag's new baseline, so this one pans by the 20 px since
  // then: 0.5 + 0.2 = 0.7.
  Frame({Move(a + shift + Vec2{60, 0}, 0)});
  EXPECT_NEAR(MapPosition().x, 0.7f, 1e-5f);
}

TEST_F(LevelTouchControllerTest, ATapRightAfterAPinchWhoseFingersLiftTogetherStillTaps) {
  Cell& cell = AddCell({0, 0, 0});
  Play();
  // Both fingers stay 300 px below the centre, clear of the cell.
  const Vec2 a = kCentre - Vec2{100, 300}, b = kCentre + Vec2{100, -300};
  Frame({Down(a, 0), Down(b, 1)});
  Frame({Move(a + Vec2{-20, 0}, 0), Move(b + Vec2{20, 0}, 1)});
  Frame({Up(a + Vec2{-20, 0}, 0), Up(b + Vec2{20, 0}, 1)});
  // The new touch comes in the very next frame after the double lift, with no empty frame between,
  // so state left by the pinch would show up here as a lost tap.
  Frame({Down(kCentre, 2)});
  Frame({Up(kCentre, 2)});
  EXPECT_EQ(Taps(cell), 1);
}

TEST_F(LevelTouchControllerTest, WithoutZoomTwoFingersDoNothing) {
  data.allowZoom = false;
  Play();
  const Vec2 a = kCentre - Vec2{100, 0}, b = kCentre + Vec2{100, 0};
  Frame({Down(a, 0), Down(b, 1)});
  // The fingers move unequally on purpose: the spread grows by 200 px and the midpoint shifts by
  // 50, so a pinch would show in both the scale and the position.
  Frame({Move(a - Vec2{50, 0}, 0), Move(b + Vec2{150, 0}, 1)});
  EXPECT_EQ(MapScale(), 1);
  EXPECT_EQ(MapPosition(), Vec3());
  EXPECT_FALSE(LevelTouchController::IsDraggingOrZooming);
  EXPECT_FALSE(controller->wasPinching);
}

TEST_F(LevelTouchControllerTest, ThreeFingersLeaveTheGestureAsItWas) {
  Play();
  Frame({Down(kCentre)});
  Frame({Move(kCentre + Vec2{20, 0})});
  Frame({Still(kCentre + Vec2{20, 0}), Down(kCentre, 1), Down(kCentre + Vec2{0, 100}, 2)});
  Frame({Move(kCentre + Vec2{90, 0}), Move(kCentre + Vec2{0, 10}, 1), Still(kCentre + Vec2{0, 100}, 2)});
  EXPECT_NEAR(MapPosition().x, 0.2f, 1e-5f);
  EXPECT_EQ(MapScale(), 1);
  EXPECT_FALSE(LevelTouchController::IsDraggingOrZooming);
  // The baseline stays where the single finger last was, although that finger has since moved to
  // +90 px.
  EXPECT_EQ(controller->lastTouchPos, (kCentre + Vec2{20, 0}));
}

// ---- Clamp ----

TEST_F(LevelTouchControllerTest, ClampGrowsWithTheScale) {
  struct Case {
    float scale;
    Vec3 asked, kept;
  };
  const Case cases[] = {
      {1, {3.5f, -4.5f, 2}, {3.5f, -4.5f, 2}},
      {1, {9, -9, 2}, {4, -5, 2}},
      {1, {-9, 9, 0}, {-4, 5, 0}},
      {2, {9, -11, 0}, {8, -10, 0}},
  };
  for (const Case& c : cases) {
    SetMapScale(c.scale);
    map->SetWorldPosition(c.asked);
    controller->ClampMapPosition();
    EXPECT_EQ(MapPosition(), c.kept);
  }
  // The offset moves the centre of the bounds: x may reach 4 + 1 = 5 and y may reach 5 - 1 = 4.
  controller->levelCenterOffset = {1, -1};
  SetMapScale(1);
  map->SetWorldPosition({9, 9, 0});
  controller->ClampMapPosition();
  EXPECT_EQ(MapPosition(), Vec3(5, 4, 0));
}

// A board that fits in the board's area is kept whole there, whatever the
// pan left it at; one too big for an axis keeps the pan bounds alone.
TEST_F(LevelTouchControllerTest, ABoardThatFitsTheViewIsKeptWholeInIt) {
  struct Case {
    const char* what;
    Rect view;  // screen pixels
    float scale;
    Vec3 asked, kept;
  };
  const Rect centred{kCentre, {1080, 1000}};  // world x within 5.4, y within 5
  const Rect raised{kCentre + Vec2{0, 210}, {1080, 1020}};  // world y from -3 to 7.2
  const Rect far{kCentre + Vec2{0, 800}, {1080, 1020}};     // world y from 2.9 to 13.1
  // At scale 1 the board is 8 x 10, so its centre may stray 5.4 - 4 = 1.4 in x and 5 - 5 = 0 in y.
  // At 0.5 it is 4 x 5: the raised view keeps y at or above -3 + 2.5 = -0.5, and the far one at or
  // above 2.9 + 2.5 = 5.4, beyond the pan bound of 2.5. At 2 it is 16 x 20 and fits neither axis.
  const Case cases[] = {
      {"already whole", centred, 0.5f, {2, 0, 0}, {2, 0, 0}},
      {"cut off at the side and the top", centred, 1, {3.5f, -4.5f, 1}, {1.4f, 0, 1}},
      {"too big on both axes", centred, 2, {9, -11, 0}, {8, -10, 0}},
      {"within both bounds, which meet", raised, 0.5f, {0, -2.5f, 0}, {0, -0.5f, 0}},
      {"the pan bounds give way", far, 0.5f, {0, 0, 0}, {0, 5.4f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    controller->viewArea = c.view;
    SetMapScale(c.scale);
    map->SetWorldPosition(c.asked);
    controller->ClampMapPosition();
    EXPECT_NEAR(MapPosition().x, c.kept.x, 1e-4f);
    EXPECT_NEAR(MapPosition().y, c.kept.y, 1e-4f);
    EXPECT_EQ(MapPosition().z, c.kept.z);
  }
}

TEST_F(LevelTouchControllerTest, DragsAndPinchesAreClamped) {
  Play();
  Frame({Down(kCentre)});
  // Unclamped, this move would bring the map to (10, -10).
  Frame({Move(kCentre + Vec2{1000, -1000})});
  EXPECT_EQ(MapPosition(), Vec3(4, -5, 0));
}

// ---- Slider ----

TEST_F(LevelTouchControllerTest, TheSliderSpansTheScaleRangeAndShowsTheMapScale) {
  UiSlider& s = AddSlider();
  // Set before Play, so that Init finds a scale other than 1 to show on the knob.
  SetMapScale(1.5f);
  Play();
  EXPECT_EQ(s.MinValue(), 0.5f);
  EXPECT_EQ(s.MaxValue(), 2.5f);
  EXPECT_EQ(s.Value(), 1.5f);
  data.showZoomSlider = false;
  controller->Init(data);
  EXPECT_FALSE(s.Node().ActiveSelf());
  data.showZoomSlider = true;
  controller->Init(data);
  EXPECT_TRUE(s.Node().ActiveSelf());
}

TEST_F(LevelTouchControllerTest, ASliderChangeSetsTheScaleAtOnceWhenNotSmooth) {
  UiSlider& s = AddSlider();
  controller->smoothSliderZoom = false;
  Play();
  // The corner of the bounds at scale 1. Halving the scale halves the bounds, so the map has to be
  // pulled in.
  map->SetWorldPosition({4, 5, 0});
  s.SetValue(0.5f);
  EXPECT_EQ(MapScale(), 0.5f);
  EXPECT_EQ(MapPosition(), Vec3(2, 2.5f, 0));  // clamped into the smaller bounds
}

TEST_F(LevelTouchControllerTest, ASmoothSliderChangeTweensTheScaleOutCubic) {
  UiSlider& s = AddSlider();
  Play();
  map->SetWorldPosition({4, 5, 0});
  s.SetValue(0.5f);
  EXPECT_EQ(MapScale(), 1);  // the tween starts next frame
  // The tween stands at time zero after this frame. The five frames of the loop then bring it to t
  // = 5 / 60 / 0.2, about 0.417, where OutCubic is about 0.80 and the scale about 0.60.
  Frame();
  const int steps = 6;  // 0.1 s of the 0.2 s
  for (int i = 1; i < steps; ++i) Frame();
  const float t = static_cast<float>(steps - 1) * kDt / 0.2f;
  EXPECT_NEAR(MapScale(), 1 - 0.5f * ease::OutCubic(t), 1e-4f);
  EXPECT_NEAR(MapPosition().x, 4 * MapScale(), 1e-4f);  // clamped on every update
  // 15 frames are 0.25 s, more than the tween has left, so the end value must be met exactly.
  Frames(15);
  EXPECT_EQ(MapScale(), 0.5f);
  EXPECT_EQ(MapPosition(), Vec3(2, 2.5f, 0));
}

TEST_F(LevelTouchControllerTest, AHiddenSliderDoesNotZoom) {
  UiSlider& s = AddSlider();
  data.showZoomSlider = false;
  // With smoothing off a zoom would happen inside SetValue, so the check needs no frame in
  // between.
  controller->smoothSliderZoom = false;
  Play();
  s.SetValue(2);
  EXPECT_EQ(MapScale(), 1);
}

TEST_F(LevelTouchControllerTest, APinchMovesTheSliderWithoutItZoomingBack) {
  UiSlider& s = AddSlider();
  controller->levelSize = {100, 100};
  Play();
  const Vec2 a = kCentre - Vec2{100, 0}, b = kCentre + Vec2{100, 0};
  Frame({Down(a, 0), Down(b, 1)});
  Frame({Move(a - Vec2{50, 0}, 0), Move(b + Vec2{50, 0}, 1)});
  EXPECT_NEAR(s.Value(), 1.5f, 1e-5f);
  // Longer than the 0.2 s slider tween: had the knob's move started one, it would have run by now.
  Frames(20);
  EXPECT_NEAR(MapScale(), 1.5f, 1e-5f);
  EXPECT_EQ(engine.tweens.ActiveCount(), 0);
}

TEST_F(LevelTouchControllerTest, ANewTouchStopsASliderZoomWhereItIs) {
  UiSlider& s = AddSlider();
  Play();
  s.SetValue(2.5f);
  Frames(4);
  const float partway = MapScale();
  EXPECT_GT(partway, 1);
  EXPECT_LT(partway, 2.5f);
  // The touch alone ends the tween. The 20 frames after it would be enough to finish the zoom if
  // it were still running.
  Frame({Down(kCentre)});
  Frames(20);
  EXPECT_EQ(MapScale(), partway);
}

// ---- Wheel ----

TEST_F(LevelTouchControllerTest, TheWheelZoomsThroughAShownSliderOrElseWhereZoomIsAllowed) {
  struct Case {
    const char* name;
    bool slider, allowZoom;
    float from, notches, to;
  };
  // One notch is worth 0.2 of scale: -2 notches take 1 to 0.6, and 2.4 + 0.6 stops at the maximum
  // of 2.5.
  const Case cases[] = {
      {"through the slider", true, true, 1, 1, 1.2f},
      {"the slider zooms without pinching", true, false, 1, -2, 0.6f},
      {"no slider: the map itself", false, true, 1, 2, 1.4f},
      {"kept in the range", false, true, 2.4f, 3, 2.5f},
      {"neither: nothing", false, false, 1, 1, 1},
  };
  UiSlider& s = AddSlider();
  controller->smoothSliderZoom = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    data.showZoomSlider = c.slider;
    data.allowZoom = c.allowZoom;
    s.Node().SetActive(c.slider);
    SetMapScale(c.from);
    Play();
    // The case before leaves the knob at its own end value, 2.5 ahead of the last case, while the
    // check at the end wants it on the new scale.
    controller->UpdateSlider();
    engine.input.QueueWheel({kCentre, c.notches});
    Frame();
    EXPECT_NEAR(MapScale(), c.to, 1e-5f);
    EXPECT_NEAR(s.Value(), c.to, 1e-5f) << "the knob follows";
  }
}

// ---- Intro and the game's flag ----

class LevelTouchControllerIntroTest : public LevelTouchControllerTest {
 protected:
  void SetUp() override {
    LevelTouchControllerTest::SetUp();
    // With a game manager in the scene, the controller heeds the in-play flag, which the tests
    // above go without.
    game = &engine.scene.CreateNode("Game").AddComponent<GameManager>();
    AddSlider();
    Frame();
  }

  // Unlike Play, this starts the level's intro and runs no frame, so a test can look at the state
  // straight after loading.
  void Load() {
    controller->Init(data);
    controller->StartAnimation();
  }
  bool InPlay() const { return game->IsGame(); }

  GameManager* game = nullptr;
};

TEST_F(LevelTouchControllerIntroTest, WaitsHalfASecondThenZoomsOutCubicAndPlaysFromItsFirstUpdate) {
  // The smallest and largest scale added together, 0.5 + 2.5, over 2.3: about 1.304.
  const float target = 3.0f / 2.3f;
  Load();
  EXPECT_FALSE(InPlay());
  EXPECT_FALSE(slider->Interactable());
  // Touches during the wait are ignored.
  Frame({Down(kCentre)});
  Frame({Move(kCentre + Vec2{50, 0})});
  Frame({Up(kCentre + Vec2{50, 0})});
  // The small margin allows for rounding in the summed frame times.
  while (engine.clock.realtime < 0.5 - 1e-6) {
    EXPECT_FALSE(InPlay());
    Frame();
  }
  EXPECT_EQ(MapPosition(), Vec3());
  int waited = 0;
  // Leaves a few frames for the zoom's first update, but not endlessly: if play never starts, the
  // assertion below fails instead of the test hanging.
  while (!InPlay() && waited < 3) {
    EXPECT_FALSE(slider->Interactable());
    Frame();
    ++waited;
  }
  ASSERT_TRUE(InPlay());
  EXPECT_TRUE(slider->Interactable());
  // Play starts with the zoom's first step, not after the zoom.
  auto zoomed = [&](int frames) { return 1 + (target - 1) * ease::OutCubic(frames * kDt / 2); };
  // One frame of the 2 s zoom gives a scale of about 1.008; after 30 frames t is 0.25, OutCubic is
  // 0.578 and the scale about 1.176.
  EXPECT_NEAR(MapScale(), zoomed(1), 1e-5f);
  Frames(29);
  EXPECT_NEAR(MapScale(), zoomed(30), 1e-5f);
  EXPECT_NEAR(slider->Value(), MapScale(), 1e-6f);
  Frames(120);
  EXPECT_NEAR(MapScale(), target, 1e-6f);
  EXPECT_NEAR(slider->Value(), target, 1e-6f);
}

TEST_F(LevelTouchControllerIntroTest, WithoutZoomOrSliderTheTargetIsTakenAtOnce) {
  struct Case {
    bool allowZoom, showZoomSlider;
  };
  for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
    // The case before ended at the target and in play, so both are put back for this one.
    SetMapScale(1);
    game->SetIsGame(false);
    data.allowZoom = c.allowZoom;
    data.showZoomSlider = c.showZoomSlider;
    Load();
    EXPECT_NEAR(MapScale(), 3.0f / 2.3f, 1e-6f);
    EXPECT_TRUE(InPlay());
    EXPECT_TRUE(slider->Interactable());
    EXPECT_EQ(engine.tweens.ActiveCount(), 0);
  }
}

TEST_F(LevelTouchControllerIntroTest, ABoardBuiltLargerKeepsItsScale) {
  // Larger than the target of about 1.304. The intro does not shrink the board, and play starts
  // within Load without the wait.
  SetMapScale(1.5f);
  Load();
  EXPECT_EQ(MapScale(), 1.5f);
  EXPECT_TRUE(InPlay());
  EXPECT_EQ(slider->Value(), 1.5f);
  Frames(200);
  EXPECT_EQ(MapScale(), 1.5f);
}

TEST_F(LevelTouchControllerIntroTest, TheTargetFollowsTheScaleRange) {
  controller->minScale = 1;
  controller->maxScale = 3;
  // Takes the target at once, so the new range shows without running the zoom: (1 + 3) / 2.3.
  data.allowZoom = false;
  Load();
  EXPECT_NEAR(MapScale(), 4.0f / 2.3f, 1e-6f);
}

TEST_F(LevelTouchControllerIntroTest, ATouchStopsTheIntroZoomWhereItIs) {
  Load();
  while (!InPlay()) Frame();
  Frames(20);
  const float partway = MapScale();
  EXPECT_GT(partway, 1);
  Frame({Down(kCentre)});
  Frame({Up(kCentre)});
  // 2.5 s, longer than the whole 2 s zoom.
  Frames(150);
  EXPECT_EQ(MapScale(), partway);
  EXPECT_TRUE(InPlay());
}

TEST_F(LevelTouchControllerIntroTest, OutOfPlayNothingReachesTheBoard) {
  Cell& cell = AddCell({0, 0, 0});
  // Without zoom there is no intro to wait for, and Load ends in play.
  data.allowZoom = false;
  Load();
  ASSERT_TRUE(InPlay());
  Frame({Down(kCentre)});
  Frame({Move(kCentre + Vec2{50, 0})});
  ASSERT_TRUE(LevelTouchController::IsDraggingOrZooming);
  game->SetIsGame(false);  // won or lost
  const Vec3 before = MapPosition();
  Frame({Move(kCentre + Vec2{90, 0})});
  Frame({Up(kCentre + Vec2{90, 0})});
  // The cell still lies under the centre here, as the map has moved by only 0.5 and a cell at this
  // scale reaches about 0.65, so a tap that got through would count.
  Frame({Down(kCentre)});
  Frame({Up(kCentre)});
  const Vec2 a = kCentre - Vec2{100, 0}, b = kCentre + Vec2{100, 0};
  Frame({Down(a, 0), Down(b, 1)});
  Frame({Move(a - Vec2{50, 0}, 0), Move(b + Vec2{50, 0}, 1)});
  EXPECT_EQ(MapPosition(), before);
  EXPECT_EQ(MapScale(), 3.0f / 2.3f);
  EXPECT_EQ(Taps(cell), 0);
  EXPECT_TRUE(LevelTouchController::IsDraggingOrZooming);  // kept from the last frame in play
}

}  // namespace
}  // namespace gf
