// What the keyboard does in the game, wherever its keys come from (the
// window, the page, the driver's `key`): the arrows walk a focus ring over
// the board's groups and Enter or Space taps the one in focus; Tab walks the
// buttons that can be pressed and Enter or Space presses the one in focus;
// `+` and `-` zoom, `H` asks the hint, Escape pauses or resumes (or closes
// the help page). Nothing shows until a key is used, and a finger or a
// click puts the rings away.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "input/BoardFocus.h"
#include "platform/scene/Component.h"
#include "platform/input/Input.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace gf {

class Engine;
class UiButton;
class UiFocusRing;

class Controls final : public Component {
 public:
  static inline Controls* Instance = nullptr;

  // Where the rings are drawn; set once, when the scene is built.
  void DrawRingsOn(UiFocusRing& ring);

  // The grid index of the focused group's cell, while its ring shows.
  std::optional<Vec2i> FocusedGroup() const;
  // The name of the focused button, while its ring shows.
  std::optional<std::string> FocusedButton() const;

 protected:
  void Awake() override { Instance = this; }
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

 private:
  void OnKey(KeyPress key);
  void OnArrow(Vec2 direction, bool scrollsPicker);
  void OnPressKey();
  // The next (or, with -1, previous) button that can be pressed now.
  void StepButton(int by);
  UiButton* FocusedButtonNow() const;
  std::vector<Rect> RingBars() const;
  std::vector<Rect> GroupBars() const;
  // A window that opens for a keyboard player takes the focus to its first
  // button, so that Enter answers it at once.
  void FollowWindows();

  BoardFocus board_;
  Ref<UiButton> button_;
  bool keysInUse_ = false;
  unsigned windowsShown_ = 0;
};

// Whether the board is there to play: a level in play, unpaused, with no
// window over it.
bool BoardTakesKeys();

// Escape does what the pause button (or, while paused, the resume button)
// does, when it can be pressed.
void PressPauseOrResume(Engine& engine);

}  // namespace gf
