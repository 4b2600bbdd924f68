// Haptic feedback. Placeholder until the haptics land: no instance exists, so
// every caller plays nothing.
#pragma once

namespace gf {

class HapticsManager {
 public:
  static inline HapticsManager* Instance = nullptr;
  void Tap() {}
  void Sand() {}
  void Tick() {}
};

}  // namespace gf
