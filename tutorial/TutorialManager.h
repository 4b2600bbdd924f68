// The tutorial's steps. Placeholder until the tutorial lands: no instance
// exists, so every caller skips its tutorial call.
#pragma once

namespace gf {

class Cell;

class TutorialManager {
 public:
  static inline TutorialManager* Instance = nullptr;
  bool tutorialActive = false;
  bool canTap = true;
  void StartLevelTutorial(int) {}
  void OnCellTapped(Cell&) {}
  void OnSliderMoved() {}
  void OnMapDragged() {}
  void OnPinchZoom() {}
  void OnRestartPressed() {}
};

}  // namespace gf
