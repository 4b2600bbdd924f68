// The windows' manager. Placeholder until the windows land: no instance
// exists, so every caller's step does nothing.
#pragma once

namespace gf {

class UIManager {
 public:
  static inline UIManager* Instance = nullptr;
  void ShowWin() {}
  void ShowLose() {}
  void HideAll() {}
};

}  // namespace gf
