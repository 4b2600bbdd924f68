/*
 * Builds the players from the patterns, checks the vibration switch at each play, and makes the
 * latest manager to wake the Instance.
 */
#include "settings/HapticsManager.h"

#include "settings/SettingsManager.h"

namespace gf {

void HapticsManager::Awake() {
  Instance = this;
}

void HapticsManager::OnDestroy() {
  // An older manager must not clear a newer one's claim.
  if (Instance == this) Instance = nullptr;
}

void HapticsManager::SetPatterns(const HapticsData& data) {
  tapPlayer.emplace(data.tap);
  sandPlayer.emplace(data.sand);
  tickPlayer.emplace(data.tick);
}

void HapticsManager::PlayIfEnabled(const std::optional<HapticPlayer>& player) {
  if (player && SettingsManager::VibrationEnabled()) player->Play();
}

}  // namespace gf
