/*
 * Runs whole engine frames with made-up touches and checks which element takes them, what buttons
 * and sliders report, and where layouts land on the screen. A test builds nodes under one root,
 * hands touches to Frame, and reads the outcome from the recorded clicks, the slider's listener or
 * the queries of engine.ui. A press is spread over several frames, so its finger number must stay
 * the same from Began to Ended.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiParticleBurst.h"
#include "platform/ui/UiSlider.h"

namespace gf {
namespace {

class UiTest : public ::testing::Test {
 protected:
  UiTest() { engine.camera.screenSize = {1000, 2000}; }

  // A frame without touches means that no finger is on the screen, even if one was down in the
  // frame before.
  void Frame(std::vector<Touch> touches = {}) { engine.RunFrame(1 / 60.f, std::move(touches)); }
  static Touch T(int finger, TouchPhase phase, Vec2 at) { return {finger, phase, at}; }

  // The anchor is {0, 0}, so centre is given in screen pixels while the parents stay unmoved and
  // unscaled. The callback keeps its own copy of name, as it runs long after this call has
  // returned.
  UiButton& MakeButton(SceneNode& parent, const std::string& name, Vec2 centre,
                       Vec2 size = {200, 100}) {
    SceneNode& node = parent.CreateChild(name);
    return node.AddComponent<UiButton>(UiLayout::At({0, 0}, centre, size), name,
                                       [this, name] { clicks.push_back(name); });
  }

  // root is made from engine, so engine must be declared before it.
  Engine engine;
  SceneNode& root = engine.scene.CreateNode("UI");
  std::vector<std::string> clicks;
};

TEST_F(UiTest, ButtonClicksOnlyWhenPressedAndReleasedInside) {
  MakeButton(root, "ok", {500, 500});
  struct Case {
    const char* what;
    Vec2 down, up;
    bool interactable;
    bool clicks;
  };
  // The button covers x 400 to 600 and y 450 to 550. So {560, 520} is still inside, while {700,
  // 500} and {800, 800} are outside.
  const Case cases[] = {
      {"inside to inside", {500, 500}, {560, 520}, true, true},
      {"inside, slid out before lifting", {500, 500}, {700, 500}, true, false},
      {"outside, slid in before lifting", {800, 800}, {500, 500}, true, false},
      {"not interactable", {500, 500}, {500, 500}, false, false},
  };
  UiButton& button = *root.Child(0).GetComponent<UiButton>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clicks.clear();
    button.SetInteractable(c.interactable);
    Frame({T(0, TouchPhase::Began, c.down)});
    // The finger reaches its last place in a frame of its own, so the lift itself brings no
    // movement.
    Frame({T(0, TouchPhase::Moved, c.up)});
    EXPECT_TRUE(clicks.empty()) << "a click waits for the finger to lift";
    Frame({T(0, TouchPhase::Ended, c.up)});
    EXPECT_EQ(clicks.size(), c.clicks ? 1u : 0u);
  }
}

TEST_F(UiTest, CancelledOrVanishedFingerNeverClicks) {
  UiButton& button = MakeButton(root, "ok", {500, 500});
  Frame({T(0, TouchPhase::Began, {500, 500})});
  EXPECT_TRUE(button.IsHeld());
  Frame({T(0, TouchPhase::Canceled, {500, 500})});
  Frame({T(0, TouchPhase::Began, {500, 500})});
  Frame({});  // the finger is gone without an end
  EXPECT_FALSE(button.IsHeld());
  // The press was dropped when the finger vanished, so a late end over the button must not
  // complete it.
  Frame({T(0, TouchPhase::Ended, {500, 500})});
  EXPECT_TRUE(clicks.empty());
}

TEST_F(UiTest, HiddenWindowNeitherPressesNorBlocks) {
  MakeButton(root, "pause", {900, 1900}, {100, 100});
  SceneNode& window = root.CreateChild("window");  // later in the tree: on top
  window.AddComponent<UiImage>(UiLayout::FullScreen(), "panel");
  MakeButton(window, "resume", {500, 500});

  auto names = [&] {
    std::vector<std::string> out;
    for (const UiButtonInfo& b : engine.ui.PressableButtons()) out.push_back(b.name);
    return out;
  };
  // Finger 0 lands on resume and finger 1 on bare panel, away from both buttons.
  Frame({T(0, TouchPhase::Began, {500, 500}), T(1, TouchPhase::Began, {100, 100})});
  EXPECT_TRUE(engine.ui.IsPointerOverUi(0));
  EXPECT_TRUE(engine.ui.IsPointerOverUi(1)) << "the window's panel blocks";
  EXPECT_EQ(names(), (std::vector<std::string>{"resume"})) << "pause lies under the panel";

  window.SetActive(false);
  // Finger 1 touches the same spot as before, so the changed answer comes from the hidden panel
  // alone. Finger 0 lifts where resume was.
  Frame({T(0, TouchPhase::Ended, {500, 500}), T(1, TouchPhase::Began, {100, 100})});
  EXPECT_TRUE(clicks.empty()) << "the window hid while the finger was down";
  EXPECT_FALSE(engine.ui.IsPointerOverUi(1));
  EXPECT_FALSE(engine.ui.IsPointerOverUi(7)) << "a finger not touching is over nothing";
  EXPECT_EQ(names(), (std::vector<std::string>{"pause"}));
  const UiButtonInfo pause = engine.ui.PressableButtons()[0];
  EXPECT_EQ(pause.rect.center, (Vec2{900, 1900}));
  EXPECT_EQ(pause.rect.size, (Vec2{100, 100}));
}

TEST_F(UiTest, OnlyRaycastTargetsBlockThePointer) {
  root.CreateChild("backdrop").AddComponent<UiImage>(UiLayout::FullScreen(), "shade");
  // The label fills the screen and lies on top, yet the first check expects the pointer to be
  // free: a label does not block unless told to.
  root.CreateChild("label").AddComponent<UiLabel>(UiLayout::FullScreen(), "Level 1");
  root.Child(0).GetComponent<UiImage>()->SetRaycastTarget(false);
  Frame({T(3, TouchPhase::Began, {500, 1000})});
  EXPECT_FALSE(engine.ui.IsPointerOverUi(3));
  root.Child(0).GetComponent<UiImage>()->SetRaycastTarget(true);
  // The finger has been down since the first frame. The answer follows the image's present state,
  // not its state when the touch began.
  Frame({T(3, TouchPhase::Stationary, {500, 1000})});
  EXPECT_TRUE(engine.ui.IsPointerOverUi(3));
  root.Child(0).GetComponent<UiImage>()->SetEnabled(false);
  Frame({T(3, TouchPhase::Stationary, {500, 1000})});
  EXPECT_FALSE(engine.ui.IsPointerOverUi(3)) << "a disabled image takes no part";
}

TEST_F(UiTest, TopMostElementTakesThePress) {
  MakeButton(root, "under", {500, 500});
  MakeButton(root, "over", {550, 500});
  // The buttons overlap from x 450 to 600, so 520 lies in both, and the one added later is on top.
  Frame({T(0, TouchPhase::Began, {520, 500})});
  Frame({T(0, TouchPhase::Ended, {520, 500})});
  EXPECT_EQ(clicks, (std::vector<std::string>{"over"}));
}

TEST_F(UiTest, PressOnAChildReachesItsButton) {
  UiButton& button = MakeButton(root, "sound", {500, 500});
  // The icon covers the pressed point and has no click of its own, so the press must pass up the
  // tree to the button.
  button.Node().CreateChild("icon").AddComponent<UiImage>(
      UiLayout::At({0, 0}, {500, 500}, {50, 50}));
  Frame({T(0, TouchPhase::Began, {500, 500})});
  Frame({T(0, TouchPhase::Ended, {500, 500})});
  EXPECT_EQ(clicks, (std::vector<std::string>{"sound"}));
}

TEST_F(UiTest, ButtonMayDestroyItsOwnWindow) {
  MakeButton(root, "under", {500, 500});
  SceneNode& window = root.CreateChild("window");
  // DestroyNow does not wait for the end of the frame, so the button is gone while its own
  // callback is still being run. Whatever called it must not use the button afterwards.
  window.CreateChild("close").AddComponent<UiButton>(UiLayout::At({0, 0}, {500, 500}, {100, 100}),
                                                     "close",
                                                     [&] { engine.scene.DestroyNow(window); });
  Frame({T(0, TouchPhase::Began, {500, 500})});
  Frame({T(0, TouchPhase::Ended, {500, 500})});
  EXPECT_EQ(root.ChildCount(), 1u);
  // The destroyed button has left the UI's list as well, and the one beneath it is still there.
  EXPECT_EQ(engine.ui.RegisteredCount(), 1u);
}

TEST_F(UiTest, AnchorsFollowTheScreenSize) {
  auto& corner = root.CreateChild("corner").AddComponent<UiImage>(
      UiLayout::At({1, 1}, {-60, -60}, {120, 120}));
  // The anchors span the full width and the size is added to that span: on a screen 1080 wide the
  // bar is 1080 - 40 = 1040 wide, with its centre at 540.
  auto& bar =
      root.CreateChild("bar").AddComponent<UiImage>(UiLayout::Stretch({0, 0}, {1, 0}, {-40, 200}));
  for (Vec2 screen : {Vec2{1080, 1920}, Vec2{1440, 2560}}) {
    SCOPED_TRACE(screen.x);
    engine.camera.screenSize = screen;
    Frame();
    EXPECT_EQ(corner.ScreenRect().center, (Vec2{screen.x - 60, screen.y - 60}));
    EXPECT_EQ(corner.ScreenRect().size, (Vec2{120, 120}));
    EXPECT_EQ(bar.ScreenRect().center, (Vec2{screen.x / 2, 0}));
    EXPECT_EQ(bar.ScreenRect().size, (Vec2{screen.x - 40, 200}));
  }
  // The screen is still 1440 x 2560 from the last round. The node's own offset adds to the
  // layout's, -60 - 10 = -70, and its scale halves 120 to 60. No frame runs in between, so
  // ScreenRect must follow at once.
  corner.Node().SetLocalScale({0.5f, 0.5f, 1});
  corner.Node().SetLocalPosition({-10, 0, 0});
  EXPECT_EQ(corner.ScreenRect().center, (Vec2{1440 - 70, 2560 - 60}));
  EXPECT_EQ(corner.ScreenRect().size, (Vec2{60, 60})) << "scale tweens shrink UI about its centre";
}

class UiSliderTest : public UiTest {
 protected:
  // A track from x 100 to 900 at y 300; the handle is 60 x 60.
  UiSliderTest()
      : slider(root.CreateChild("zoom").AddComponent<UiSlider>(
            UiLayout::At({0, 0}, {500, 300}, {800, 40}), 0.5f, 2.5f)) {
    slider.AddListener([this](float v) { heard.push_back(v); });
  }
  // Values from 0.5 to 2.5 lie along 800 pixels, so one unit is 400 pixels: 0.5 is at x 100, 1.5
  // at 500 and 2.5 at 900.
  UiSlider& slider;
  std::vector<float> heard;
};

TEST_F(UiSliderTest, QuietSetsTellNoOneAndEverySetClamps) {
  slider.SetValueWithoutNotify(1.3f);
  EXPECT_FLOAT_EQ(slider.Value(), 1.3f);
  slider.SetValueWithoutNotify(9);
  EXPECT_FLOAT_EQ(slider.Value(), 2.5f);
  EXPECT_TRUE(heard.empty());
  // 0.1 is first clamped to 0.5, and the listener hears the clamped value. The second call clamps
  // to the same 0.5, so it changes nothing.
  slider.SetValue(0.1f);
  slider.SetValue(0.1f);  // unchanged: no second call
  EXPECT_EQ(heard, (std::vector<float>{0.5f}));
  slider.SetValueWithoutNotify(2);
  // Unlike the quiet set before it, a narrowed range does tell the listener when it moves the
  // value.
  slider.SetMaxValue(1.5f);
  EXPECT_FLOAT_EQ(slider.Value(), 1.5f) << "a narrowed range pulls the value in";
  EXPECT_FLOAT_EQ(heard.back(), 1.5f);
}

TEST_F(UiSliderTest, DraggingTheHandleSetsTheValueAndNotifies) {
  slider.SetValueWithoutNotify(1.5f);  // handle at x 500
  // Grab the handle 10 px right of its centre: it must not jump under the finger.
  Frame({T(0, TouchPhase::Began, {510, 300})});
  EXPECT_TRUE(heard.empty());
  // The 10 pixels of the grab are kept, so the handle's centre goes to 700 and the value to 0.5 +
  // 600 / 800 * 2 = 2.0. The 30 pixels upwards have no effect on a level track.
  Frame({T(0, TouchPhase::Moved, {710, 330})});  // 200 px = a quarter of the track
  EXPECT_FLOAT_EQ(slider.Value(), 2.0f);
  Frame({T(0, TouchPhase::Moved, {2000, 300})});
  EXPECT_FLOAT_EQ(slider.Value(), 2.5f) << "beyond the track's end the value stops at the maximum";
  // The lift carries a position too, and it counts: far left of the track it sets the minimum.
  Frame({T(0, TouchPhase::Ended, {-500, 300})});
  EXPECT_FLOAT_EQ(slider.Value(), 0.5f);
  EXPECT_EQ(heard, (std::vector<float>{2.0f, 2.5f, 0.5f}));
}

TEST_F(UiSliderTest, PressingTheTrackJumpsAndTheDriverCanAimAtAValue) {
  // 1.0 is a quarter of the way from 0.5 to 2.5, so its point is 100 + 800 / 4 = 300.
  const Vec2 at = slider.ScreenPointForValue(1.0f);
  EXPECT_EQ(at, (Vec2{300, 300}));
  Frame({T(0, TouchPhase::Began, at)});
  EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
  EXPECT_TRUE(engine.ui.IsPointerOverUi(0));
}

TEST_F(UiTest, UprightSliderRunsBottomToTop) {
  auto& slider = root.CreateChild("upright").AddComponent<UiSlider>(
      UiLayout::At({0, 0}, {100, 1000}, {40, 1000}), 0, 10, UiSlider::Direction::BottomToTop);
  // The track runs from y 500 to 1500, so 2.5 out of 10 lies at 500 + 250 = 750.
  EXPECT_EQ(slider.ScreenPointForValue(2.5f), (Vec2{100, 750}));
  // 1400 is 900 pixels up a track of 1000, which gives 9. The finger's x is off the centre line
  // and does not matter.
  Frame({T(0, TouchPhase::Began, {90, 1400})});
  EXPECT_FLOAT_EQ(slider.Value(), 9);
}

TEST_F(UiSliderTest, NotInteractableOrHiddenSliderIgnoresFingers) {
  slider.SetValueWithoutNotify(1.5f);
  slider.SetInteractable(false);
  Frame({T(0, TouchPhase::Began, {200, 300})});
  Frame({T(0, TouchPhase::Moved, {800, 300})});
  Frame({T(0, TouchPhase::Ended, {800, 300})});
  EXPECT_TRUE(engine.ui.IsPointerOverUi(0)) << "still blocks the board beneath";
  slider.SetInteractable(true);
  slider.Node().SetActive(false);
  // A new finger number keeps this press apart from the drag before it.
  Frame({T(1, TouchPhase::Began, {200, 300})});
  EXPECT_FALSE(engine.ui.IsPointerOverUi(1));
  Frame({T(1, TouchPhase::Ended, {200, 300})});
  EXPECT_FLOAT_EQ(slider.Value(), 1.5f);
  EXPECT_TRUE(heard.empty());
}

TEST_F(UiTest, ParticleBurstRunsOnRealTime) {
  UiParticleSettings settings;
  settings.count = 6;
  settings.lifetime = 0.5f;
  auto& burst = root.CreateChild("burst").AddComponent<UiParticleBurst>(
      UiLayout::At({0, 0}, {200, 200}, {10, 10}), settings);
  engine.clock.timeScale = 0;  // paused
  Frame();
  burst.Play();
  EXPECT_EQ(burst.LiveCount(), 6);
  // 25 frames of 1/60 s make about 0.42 s, short of the lifetime of 0.5 s. The 6 frames after them
  // bring it to about 0.52 s, past the end. On the stopped game clock the sparks would stay alive.
  for (int i = 0; i < 25; ++i) Frame();
  EXPECT_EQ(burst.LiveCount(), 6);
  for (int i = 0; i < 6; ++i) Frame();
  EXPECT_EQ(burst.LiveCount(), 0);
  Frame({T(0, TouchPhase::Began, {200, 200})});
  EXPECT_FALSE(engine.ui.IsPointerOverUi(0)) << "sparks never block";
}

}  // namespace
}  // namespace gf
