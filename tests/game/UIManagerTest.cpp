/*
 * Drives the pause, win and lose windows and checks what is left on screen, which level runs and
 * how the clock behaves. The tests act through ui or game on a fixture built with four levels, let
 * frames or seconds pass where an effect needs time, then read the state back. Level indices count
 * from 0 while the labels count from 1.
 */
#include <gtest/gtest.h>

#include "tests/game/LevelsFixture.h"

namespace gf {
namespace {

class UIManagerTest : public testing::LevelsFixture {
 protected:
  UIManagerTest() : LevelsFixture(4) {}

  bool AnyWindowShown() const {
    return Shown(ui->winWindow) || Shown(ui->loseWindow) || Shown(ui->pauseWindow);
  }
};

TEST_F(UIManagerTest, PauseFreezesTheClockUntilResumed) {
  Load(1);
  ui->SetPause(true);
  EXPECT_TRUE(game->IsPause());
  EXPECT_EQ(engine.clock.timeScale, 0);
  EXPECT_TRUE(Shown(ui->pauseWindow));
  const double before = engine.clock.time;
  Frames(10);
  EXPECT_EQ(engine.clock.time, before) << "game time stands still";
  // Frames still run while game time stands still, so a tap that got through would have five of
  // them in which to set the cell moving.
  CellAt(0).OnMouseTap();
  Frames(5);
  EXPECT_FALSE(CellAt(0).IsMoving()) << "a paused board takes no taps";

  ui->SetPause(false);
  EXPECT_FALSE(game->IsPause());
  EXPECT_EQ(engine.clock.timeScale, 1);
  EXPECT_FALSE(Shown(ui->pauseWindow));
}

TEST_F(UIManagerTest, RestartFromThePauseWindowReloadsTheLevelRunning) {
  Load(2);
  // Gives the old board a state to lose: the last check wants cell 0 at rest after the restart.
  CellAt(0).OnMouseTap();
  Frames(3);
  ui->SetPause(true);
  // Held weakly: the fresh board may well be built where the old one stood.
  const Ref<LevelController> before = LevelController::instance;
  ui->OnRestart();
  EXPECT_EQ(game->LevelIndex(), 2);
  EXPECT_FALSE(before) << "the old board is gone";
  EXPECT_NE(LevelController::instance, nullptr) << "a fresh board";
  EXPECT_FALSE(game->IsPause());
  EXPECT_EQ(engine.clock.timeScale, 1);
  EXPECT_FALSE(AnyWindowShown());
  EXPECT_FALSE(CellAt(0).IsMoving());
}

TEST_F(UIManagerTest, LevelButtonsStopAtEitherEndOfTheList) {
  struct Case {
    int from;
    bool next;
    int to;
  };
  // Indices run from 0 to 3, so previous from 0 and next from 3 stay where they are, and the
  // windows must close there too.
  const Case cases[] = {{0, false, 0}, {3, true, 3}, {1, true, 2}, {1, false, 0}};
  for (const Case& c : cases) {
    Load(c.from);
    ui->ShowWin();
    if (c.next)
      ui->OnNextLevel();
    else
      ui->OnPreviousLevel();
    EXPECT_EQ(game->LevelIndex(), c.to) << "from " << c.from;
    EXPECT_EQ(game->LevelLabel(), "Level " + std::to_string(c.to + 1));
    EXPECT_FALSE(AnyWindowShown());
  }
}

TEST_F(UIManagerTest, ResultWindowsExcludeEachOtherAndLeaveThePauseWindowBe) {
  ui->SetPause(true);
  ui->ShowWin();
  EXPECT_TRUE(Shown(ui->winWindow));
  ui->ShowLose();
  EXPECT_TRUE(Shown(ui->loseWindow));
  EXPECT_FALSE(Shown(ui->winWindow));
  EXPECT_TRUE(Shown(ui->pauseWindow));
  ui->HideAll();
  EXPECT_FALSE(AnyWindowShown());
}

TEST_F(UIManagerTest, WinWindowNamesTheLevelJustWon) {
  Load(2);
  game->Win();
  // 0.9 s falls short of the delay, and 0.9 + 0.2 = 1.1 s is past it.
  Seconds(0.9f);
  EXPECT_FALSE(Shown(ui->winWindow)) << "the window waits a second";
  Seconds(0.2f);
  ASSERT_TRUE(Shown(ui->winWindow));
  EXPECT_EQ(winLabel->Text(), "Level 3");
}

}  // namespace
}  // namespace gf
