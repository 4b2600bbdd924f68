// Plays the three haptic patterns of play (a cell tap, sand arriving, a lid
// or cap landing) while vibration is switched on.
#pragma once

#include <optional>

#include "platform/scene/Component.h"
#include "platform/haptics/HapticPattern.h"
#include "platform/haptics/HapticPlayer.h"

namespace gf {

// The designer's patterns. Short and light: feedback, not an alarm.
struct HapticsData {
  HapticPattern tap{"tap", {{0, 0.018f, 0.55f}}};
  // Sand settling: a soft double pulse, like grains pattering into a cup.
  HapticPattern sand{"sand", {{0, 0.015f, 0.35f}, {0.05f, 0.02f, 0.25f}}};
  HapticPattern tick{"tick", {{0, 0.01f, 0.7f}}};
};

class HapticsManager final : public Component {
 public:
  static inline HapticsManager* Instance = nullptr;

  HapticsManager() { DisableUpdates(); }

  // Designer-set; an absent player plays nothing.
  std::optional<HapticPlayer> tapPlayer;
  std::optional<HapticPlayer> sandPlayer;
  std::optional<HapticPlayer> tickPlayer;

  // Fills the three players from the designer's patterns.
  void SetPatterns(const HapticsData& data);

  void Tap() { PlayIfEnabled(tapPlayer); }
  void Sand() { PlayIfEnabled(sandPlayer); }
  void Tick() { PlayIfEnabled(tickPlayer); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static void PlayIfEnabled(const std::optional<HapticPlayer>& player);
};

}  // namespace gf
