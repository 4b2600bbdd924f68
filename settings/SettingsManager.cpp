#include "settings/SettingsManager.h"

#include "platform/Engine.h"

namespace gf {
namespace {

// Anything but 1 reads as off, so a damaged value never turns a switch on.
bool ReadSwitch(const char* key, int fallback = 1) { return Engine::Get().Store().GetInt(key, fallback) == 1; }

void WriteSwitch(const char* key, bool enabled) { Engine::Get().Store().SetInt(key, enabled ? 1 : 0); }

}  // namespace

bool SettingsManager::SoundEnabled() { return ReadSwitch(kSoundKey); }
void SettingsManager::SetSoundEnabled(bool enabled) { WriteSwitch(kSoundKey, enabled); }
bool SettingsManager::VibrationEnabled() { return ReadSwitch(kVibrationKey); }
void SettingsManager::SetVibrationEnabled(bool enabled) { WriteSwitch(kVibrationKey, enabled); }
bool SettingsManager::SymbolsEnabled() { return ReadSwitch(kSymbolsKey, 0); }
void SettingsManager::SetSymbolsEnabled(bool enabled) { WriteSwitch(kSymbolsKey, enabled); }
bool SettingsManager::ReducedMotion() {
  return ReadSwitch(kReducedMotionKey, Engine::Get().prefersReducedMotion ? 1 : 0);
}
void SettingsManager::SetReducedMotion(bool enabled) { WriteSwitch(kReducedMotionKey, enabled); }

}  // namespace gf
