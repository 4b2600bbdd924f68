// The level's windows (win, lose, pause; the level picker and the ending
// after the last level) and what their buttons and the pause button do: go
// on to the next or previous level, restart, pick a level, pause and resume,
// open the help page.
// Pausing stops the game clock.
#pragma once

#include <array>

#include "game/GameManager.h"
#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"

namespace gf {

class UiImage;

class UIManager final : public Component {
 public:
  static inline UIManager* Instance = nullptr;

  // Designer-set.
  Ref<SceneNode> winWindow;
  Ref<SceneNode> loseWindow;
  Ref<SceneNode> pauseWindow;
  Ref<SceneNode> pickerWindow;  // carries the LevelPicker
  // The pause window's way back to the level before: hidden on the first
  // level, which has none.
  Ref<SceneNode> previousLevelButton;
  Ref<SceneNode> endingWindow;
  // How to play and the credits, opened from the pause window.
  Ref<SceneNode> helpWindow;
  // Inside the lose window: what it says for each reason, one shown at a time.
  Ref<SceneNode> outOfRoomNote;
  Ref<SceneNode> noMovesNote;
  // The win window's stars, left to right: those the win did not earn show
  // hollow.
  std::array<Ref<UiImage>, 3> winStars;

  UIManager() { DisableUpdates(); }

  void ShowWin();
  void ShowLose(LoseReason reason = LoseReason::OutOfRoom);
  void HideAll();
  void SetPause(bool isPause);
  void OnNextLevel();
  void OnPreviousLevel();
  void OnRestart();
  // The daily level of `date` (today's, from the pause window or the
  // ending), every window closed first as for a level of the pack.
  void OpenDaily(const DailyDate& date);
  // The picker opens over whichever window asked for it and closes back to it.
  void OpenPicker();
  void ClosePicker();
  // A tile of the picker: loads its level as the level buttons do, if the
  // player has reached it.
  void OnPickLevel(int levelIndex);
  void ShowEnding();
  // The help page opens over the pause window and closes back to it.
  void OpenHelp();
  void CloseHelp();
  bool IsHelpOpen() const;

 protected:
  void Awake() override { Instance = this; }
  void OnDestroy() override;

 private:
  // Resumes and closes every window first: a level loaded from the pause
  // window must not start paused.
  void LeaveLevelFor(int levelIndex);
  void ShowStars(int stars);
};

}  // namespace gf
