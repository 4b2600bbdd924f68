// The level's three windows (win, lose, pause) and what their buttons and the
// pause button do: go on to the next or previous level, restart, pause and
// resume. Pausing stops the game clock.
#pragma once

#include "game/GameManager.h"
#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/SceneNode.h"

namespace gf {

class UIManager final : public Component {
 public:
  static inline UIManager* Instance = nullptr;

  // Designer-set.
  Ref<SceneNode> winWindow;
  Ref<SceneNode> loseWindow;
  Ref<SceneNode> pauseWindow;
  // Inside the lose window: what it says for each reason, one shown at a time.
  Ref<SceneNode> outOfRoomNote;
  Ref<SceneNode> noMovesNote;

  UIManager() { DisableUpdates(); }

  void ShowWin();
  void ShowLose(LoseReason reason = LoseReason::OutOfRoom);
  void HideAll();
  void SetPause(bool isPause);
  void OnNextLevel();
  void OnPreviousLevel();
  void OnRestart();

 protected:
  void Awake() override { Instance = this; }
  void OnDestroy() override;

 private:
  // Resumes and closes every window first: a level loaded from the pause
  // window must not start paused.
  void LeaveLevelFor(int levelIndex);
};

}  // namespace gf
