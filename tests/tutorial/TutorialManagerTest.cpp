/*
 * Drives the tutorial through level loads, cell taps, restarts and its three input hooks, and
 * checks which step starts, what ends it and what is left behind. Loading a level starts the step
 * that belongs to its index, which shows a hand over a cell or a window, in some steps only some
 * frames later. The matching action ends the step and brings back the resting state that Idle
 * describes. Since hands and windows can come late, the tests run frames both to let them appear
 * and to prove that an ended step shows nothing more.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/game/LevelsFixture.h"
#include "tutorial/FingerAnimation.h"

namespace gf {
namespace {

using testing::LevelsFixture;

class TutorialManagerTest : public LevelsFixture {
 protected:
  bool HandShown() const { return tutorial->currentHand && tutorial->currentHand->ActiveInHierarchy(); }
  // The resting state needs all four parts: a step that cleared its type but left canTap false
  // would keep the board locked. Windows are not part of it, so one may still be open while this
  // holds.
  bool Idle() const {
    return !tutorial->tutorialActive && tutorial->canTap &&
           tutorial->currentStep == TutorialStepType::None && !tutorial->currentHand;
  }
  bool Logged(const std::string& line) const {
    const auto& lines = engine.log.Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == line; });
  }
};

TEST_F(TutorialManagerTest, FirstLevelPointsAtTheTutorialCellAndTakesOnlyIt) {
  Load(0);
  ASSERT_TRUE(tutorial->tutorialActive);
  EXPECT_EQ(tutorial->currentStep, TutorialStepType::TapCell);
  ASSERT_TRUE(HandShown());
  const Vec3 cell = CellAt(1).Node().WorldPosition();
  EXPECT_EQ(tutorial->currentHand->WorldPosition(), (Vec3{cell.x, cell.y, 0}));
  EXPECT_TRUE(tutorial->currentHand->GetComponent<FingerAnimation>());

  // The level's intro zooms the board after the hand has come.
  SceneNode& grid = *LevelController::instance->GridRoot();
  // Scale and position are both changed because either one moves the cell in the world. A hand
  // placed just once, when the step began, would now be off its cell.
  grid.SetLocalScale({1.3f, 1.3f, 1});
  grid.SetLocalPosition(grid.LocalPosition() + Vec3{0.4f, -1, 0});
  Frames(1);
  const Vec3 moved = CellAt(1).Node().WorldPosition();
  EXPECT_EQ(tutorial->currentHand->WorldPosition(), (Vec3{moved.x, moved.y, 0})) << "the hand keeps to its cell";

  CellAt(0).OnMouseTap();
  // Two frames give a wrongly accepted tap time to set the cell moving.
  Frames(2);
  EXPECT_FALSE(CellAt(0).IsMoving()) << "not the tutorial cell";
  EXPECT_TRUE(tutorial->tutorialActive);

  Cell& shown = CellAt(1);
  // The accepted tap ends the step within the call, so the checks below need no frame in between.
  // The cell that was refused above must then move.
  shown.OnMouseTap();
  EXPECT_TRUE(shown.IsMoving());
  EXPECT_TRUE(Idle()) << "the hand is gone and every cell may be tapped";
  CellAt(0).OnMouseTap();
  EXPECT_TRUE(CellAt(0).IsMoving());
}

// The intro's zoom moves the board in the tweens, after every update: the
// hand must still be over its cell when the frame is drawn.
TEST_F(TutorialManagerTest, TheHandKeepsToItsCellWhileATweenMovesTheBoard) {
  Load(0);
  ASSERT_TRUE(HandShown());
  SceneNode& grid = *LevelController::instance->GridRoot();
  engine.tweens.ScaleTo(grid, 1.5f, 0.5f);
  engine.tweens.MovePosition(grid, grid.WorldPosition() + Vec3{1, -2, 0}, 0.5f);
  // Every frame is compared, not just the last: a hand that lags one update behind the tweens
  // would be right again once the board came to rest.
  for (int frame = 0; frame < 20; ++frame) {
    Frames(1);
    const Vec3 cell = CellAt(1).Node().WorldPosition();
    ASSERT_EQ(tutorial->currentHand->WorldPosition(), (Vec3{cell.x, cell.y, 0})) << "frame " << frame;
  }
}

TEST_F(TutorialManagerTest, SixthLevelExplainsTheBufferAfterTheTap) {
  Load(5);
  EXPECT_EQ(tutorial->currentStep, TutorialStepType::LastSlots);
  EXPECT_FALSE(tutorial->currentHand) << "the hand comes at the tweens' next update";
  Frames(2);
  ASSERT_TRUE(HandShown());

  // The tap ends the step and opens the window in the same call, so the tutorial is already idle
  // while the window is up.
  CellAt(1).OnMouseTap();
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(Shown(tutorial->slotsTutorialWindow));
  game->SetPause(true);  // the window's time runs on regardless
  // The two waits bracket a showing time of about three seconds: still open after 2.9 s, closed by
  // 3.1 s, all with the game paused.
  Seconds(2.9f);
  EXPECT_TRUE(Shown(tutorial->slotsTutorialWindow));
  Seconds(0.2f);
  EXPECT_FALSE(Shown(tutorial->slotsTutorialWindow));
}

TEST_F(TutorialManagerTest, RestartStepShowsOncePerRun) {
  Load(6);
  EXPECT_TRUE(tutorial->tutorialActive);
  EXPECT_TRUE(Shown(tutorial->restartTutorialWindow));
  CellAt(0).OnMouseTap();
  EXPECT_FALSE(CellAt(0).IsMoving()) << "the level waits for the restart";

  ui->OnRestart();
  EXPECT_EQ(game->LevelIndex(), 6);
  EXPECT_FALSE(Shown(tutorial->restartTutorialWindow));
  EXPECT_TRUE(Idle());
  // The restart went through the UI and not through Load, so the test puts the game in play itself
  // before tapping.
  game->SetIsGame(true);
  CellAt(0).OnMouseTap();
  EXPECT_TRUE(CellAt(0).IsMoving());

  // Another level is loaded in between, so this second visit is a plain load and not a restart.
  // The step must still count as shown.
  Load(7);
  Load(6);
  EXPECT_TRUE(Idle()) << "not again in the same run";
  EXPECT_FALSE(Shown(tutorial->restartTutorialWindow));
}

TEST_F(TutorialManagerTest, WindowStepsEndByTheirActionAndZoomLessonsByAnyZoom) {
  // The three hooks, by the step each one was made for.
  auto hook = [this](TutorialStepType step) {
    if (step == TutorialStepType::DragMap) tutorial->OnMapDragged();
    if (step == TutorialStepType::SwipeSlider) tutorial->OnSliderMoved();
    if (step == TutorialStepType::PinchZoom) tutorial->OnPinchZoom();
  };
  const auto all = {TutorialStepType::DragMap, TutorialStepType::SwipeSlider, TutorialStepType::PinchZoom};
  struct Case {
    int level;
    TutorialStepType step;
    // Seconds from the load until the window is due; with 0 it still takes a frame or so to
    // appear.
    float delay;
    std::vector<TutorialStepType> endedBy;  // a mouse has no pinch, a phone may skip the slider
  };
  const Case cases[] = {
      {8, TutorialStepType::DragMap, 0, {TutorialStepType::DragMap}},
      {12, TutorialStepType::SwipeSlider, 0.5f, {TutorialStepType::SwipeSlider, TutorialStepType::PinchZoom}},
      {13, TutorialStepType::PinchZoom, 0.5f, {TutorialStepType::PinchZoom, TutorialStepType::SwipeSlider}}};
  // One pass for each pair of step and ending action, five in all. Each pass loads the level
  // again, because the pass before it has ended the step.
  for (const Case& c : cases) {
    for (TutorialStepType ender : c.endedBy) {
      SCOPED_TRACE(::testing::Message() << c.level << " ended by " << ToString(ender));
      Load(c.level);
      const Ref<SceneNode>& window = c.step == TutorialStepType::DragMap      ? tutorial->dragTutorialWindow
                                     : c.step == TutorialStepType::SwipeSlider ? tutorial->sliderTutorialWindow
                                                                               : tutorial->zoomTutorialWindow;
      EXPECT_TRUE(tutorial->tutorialActive);
      EXPECT_EQ(tutorial->currentStep, c.step);
      EXPECT_FALSE(Shown(window));
      if (c.delay > 0) {
        // For a delay of 0.5 s this stops at 0.4 s, where the window must still be hidden.
        Seconds(c.delay - 0.1f);
        EXPECT_FALSE(Shown(window));
      }
      // Adds the rest of the delay and two frames to spare: 0.4 + 0.1 + 0.033 s for a delay of
      // 0.5, or just the two frames for a delay of 0.
      Seconds(std::min(c.delay, 0.1f) + 2 / 60.f);
      EXPECT_TRUE(Shown(window));

      // The hooks of other kinds of step leave this one running.
      for (TutorialStepType other : all)
        if (std::find(c.endedBy.begin(), c.endedBy.end(), other) == c.endedBy.end()) hook(other);
      // A cell tap must not end these lessons either, although it ends the steps that show a hand.
      tutorial->OnCellTapped(CellAt(0));
      EXPECT_EQ(tutorial->currentStep, c.step);

      hook(ender);
      EXPECT_TRUE(Idle());
      EXPECT_FALSE(Shown(window));
    }
  }
  EXPECT_TRUE(Logged("Drag map tutorial"));
}

TEST_F(TutorialManagerTest, AWindowDueAfterItsStepEndedStaysHidden) {
  for (int level : {8, 12, 13}) {
    Load(level);
    // All three hooks are called whatever the step is, so one of them ends it before its window is
    // due and the others meet an idle tutorial or a step they do not end. The 0.6 s wait then
    // passes the longest delay, 0.5 s.
    tutorial->OnMapDragged();
    tutorial->OnSliderMoved();
    tutorial->OnPinchZoom();
    Seconds(0.6f);
    EXPECT_FALSE(Shown(tutorial->dragTutorialWindow)) << level;
    EXPECT_FALSE(Shown(tutorial->sliderTutorialWindow)) << level;
    EXPECT_FALSE(Shown(tutorial->zoomTutorialWindow)) << level;
  }
  Load(5);
  CellAt(1).OnMouseTap();  // before the hand has come
  Frames(2);
  EXPECT_FALSE(tutorial->currentHand);
}

TEST_F(TutorialManagerTest, LoadingALevelEndsTheStepAndReloadingStartsItAfresh) {
  Load(12);
  // Loaded at once, while the slider window of level 12 is still waiting for its 0.5 s. The wait
  // below runs past that moment.
  Load(0);
  Seconds(0.6f);
  EXPECT_FALSE(Shown(tutorial->sliderTutorialWindow)) << "the old step's call died with the load";
  EXPECT_EQ(tutorial->currentStep, TutorialStepType::TapCell);
  // A weak reference, not an address: a new hand may well take the old
  // one's memory.
  const Ref<SceneNode> firstHand = tutorial->currentHand;
  ASSERT_TRUE(firstHand);
  ui->OnRestart();
  EXPECT_EQ(tutorial->currentStep, TutorialStepType::TapCell);
  EXPECT_TRUE(tutorial->currentHand);
  EXPECT_FALSE(firstHand) << "the old hand went with the old level";
  // Counting through the whole scene also finds a hand that the manager no longer refers to.
  EXPECT_EQ(engine.scene.Root().GetComponentsInChildren<FingerAnimation>().size(), 1u);

  Load(3);
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(engine.scene.Root().GetComponentsInChildren<FingerAnimation>().empty());
}

TEST_F(TutorialManagerTest, LevelWithoutTutorialCellStartsNoStep) {
  // The marks are cleared before any load, because the hand steps of levels 0 and 5 need a
  // tutorial cell to point at.
  for (CellData& cell : levels.levels[0].levelTemplate.cells) cell.isTutorialCell = false;
  for (CellData& cell : levels.levels[5].levelTemplate.cells) cell.isTutorialCell = false;
  // -1 is no level index at all, and asking for it must leave the tutorial at rest too.
  for (int level : {0, 5, -1, 20}) {
    game->LoadLevel(level);
    Frames(1);
    EXPECT_TRUE(Idle()) << level;
  }
}

}  // namespace
}  // namespace gf
