/*
 * Shows and hides the level's windows and turns their buttons into calls on the GameManager.
 * Leaving a level runs in a fixed order: SetPause(false), then HideAll, then the load, so that the
 * clock runs again and no window is left over the new board. Win and lose hide each other and the
 * ending hides both, while the picker and the help page open without closing what lies beneath.
 */
#include "game/UIManager.h"

#include "game/GameManager.h"
#include "game/LevelPicker.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiImage.h"
#include "tutorial/TutorialManager.h"

namespace gf {

void UIManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void UIManager::ShowWin() {
  // After the last level there is no next one: the pack is done. A daily
  // won there still shows its own win.
  const GameManager* game = GameManager::Instance;
  if (game && !game->IsDaily() && game->IsLastLevel() && endingWindow) {
    ShowEnding();
    return;
  }
  ShowStars(game ? game->Stars() : 0);
  SetShown(winWindow, true);
  SetShown(loseWindow, false);
}

void UIManager::ShowStars(int stars) {
  constexpr Rgba kHollow{0.2f, 0.23f, 0.34f, 0.22f};
  for (size_t i = 0; i < winStars.size(); ++i)
    if (UiImage* star = winStars[i].Get()) star->SetColor(static_cast<int>(i) < stars ? Rgba::White() : kHollow);
}

void UIManager::ShowEnding() {
  SetShown(winWindow, false);
  SetShown(loseWindow, false);
  SetShown(endingWindow, true);
}

void UIManager::OpenPicker() {
  SetShown(pickerWindow, true);
  // The picker is refreshed at each opening, since a win may have changed what its tiles show.
  if (SceneNode* window = pickerWindow.Get())
    if (auto* picker = window->GetComponent<LevelPicker>()) picker->Refresh();
}

void UIManager::ClosePicker() { SetShown(pickerWindow, false); }

void UIManager::OpenHelp() { SetShown(helpWindow, true); }

void UIManager::CloseHelp() { SetShown(helpWindow, false); }

bool UIManager::IsHelpOpen() const {
  const SceneNode* window = helpWindow.Get();
  return window && window->ActiveSelf();
}

void UIManager::OnPickLevel(int levelIndex) {
  const GameManager* game = GameManager::Instance;
  // The bound is inclusive: the level at LevelMax itself can be picked.
  if (!game || levelIndex < 0 || levelIndex > game->LevelMax()) return;
  LeaveLevelFor(levelIndex);
}

void UIManager::ShowLose(LoseReason reason) {
  // Both notes are set on each loss, so that the one from an earlier loss goes.
  SetShown(outOfRoomNote, reason == LoseReason::OutOfRoom);
  SetShown(noMovesNote, reason == LoseReason::NoMoves);
  SetShown(loseWindow, true);
  SetShown(winWindow, false);
}

void UIManager::HideAll() {
  SetShown(winWindow, false);
  SetShown(loseWindow, false);
  SetShown(pauseWindow, false);
  SetShown(pickerWindow, false);
  SetShown(endingWindow, false);
  SetShown(helpWindow, false);
}

void UIManager::SetPause(bool isPause) {
  if (GameManager* game = GameManager::Instance) game->SetPause(isPause);
  Engine::Get().clock.timeScale = isPause ? 0.0f : 1.0f;
  const GameManager* game = GameManager::Instance;
  // Worked out on resuming as well as on pausing, from the level then loaded.
  SetShown(previousLevelButton, game && game->LevelIndex() > 0 && !game->IsDaily());
  SetShown(pauseWindow, isPause);
  // The help page lies over the pause window and must not outlive it.
  if (!isPause) SetShown(helpWindow, false);
}

void UIManager::LeaveLevelFor(int levelIndex) {
  SetPause(false);
  HideAll();
  if (GameManager* game = GameManager::Instance) game->LoadLevel(levelIndex);
}

void UIManager::OnNextLevel() {
  GameManager* game = GameManager::Instance;
  if (!game) return;
  // After a daily the pack goes on where it was left.
  if (game->IsDaily()) {
    // The level index still names the pack's level during a daily, so nothing is added to it.
    LeaveLevelFor(game->LevelIndex());
    return;
  }
  // Never a silent reload of the last level: the ending says the pack is done.
  if (game->IsLastLevel() && endingWindow) {
    ShowEnding();
    return;
  }
  LeaveLevelFor(game->LevelIndex() + 1);
}

void UIManager::OnPreviousLevel() {
  // Index 0 has no level before it; SetPause hides this button there and during a daily.
  if (GameManager* game = GameManager::Instance) LeaveLevelFor(game->LevelIndex() - 1);
}

void UIManager::OnRestart() {
  TutorialManager* tutorial = TutorialManager::Instance;
  // The lesson that asks for a restart does not cost a star.
  const bool asked = tutorial && tutorial->restartTutorialWindow && tutorial->restartTutorialWindow->ActiveInHierarchy();
  // This call may change the tutorial's windows, so whether the restart was asked for is read
  // before it.
  if (tutorial) tutorial->OnRestartPressed();
  GameManager* game = GameManager::Instance;
  if (!game) return;
  if (!asked) game->NoteAid();
  SetPause(false);
  HideAll();
  game->RestartLevel();
}

void UIManager::OpenDaily(const DailyDate& date) {
  SetPause(false);
  HideAll();
  if (GameManager* game = GameManager::Instance) game->LoadDaily(date);
}

}  // namespace gf
