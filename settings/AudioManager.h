// Music and sound effects. Placeholder until the sound lands: no instance
// exists, so every caller plays nothing.
#pragma once

namespace gf {

class AudioManager {
 public:
  static inline AudioManager* Instance = nullptr;
  void PlayTap() {}
  void PlayMove() {}
  void PlaySand() {}
  void PlayWin() {}
  void PlayLose() {}
  void PlaySlotTop() {}
  void PlayPrise() {}
};

}  // namespace gf
