/*
 * Keeps the player's switches and chosen language as integers in the engine's key-value store.
 * Setters write at once and getters read the store again on each call, so there is no cached copy
 * to keep in step. A language also has to be accepted by the shared TextTable before its number is
 * stored.
 */
#include "settings/SettingsManager.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "settings/TextTable.h"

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
  // The system's wish is only the fallback for a missing key: once SetReducedMotion has stored a
  // value, that value decides.
  return ReadSwitch(kReducedMotionKey, Engine::Get().prefersReducedMotion ? 1 : 0);
}
void SettingsManager::SetReducedMotion(bool enabled) { WriteSwitch(kReducedMotionKey, enabled); }

std::optional<std::string_view> SettingsManager::ChosenLanguage() {
  const int place = Engine::Get().Store().GetInt(kLanguageKey, -1);
  // The number becomes an index, so both ends are checked: -1 means nothing was chosen, and with
  // ten languages 10 is already out of range.
  if (place < 0 || place >= static_cast<int>(TextTable::kLanguages.size())) return std::nullopt;
  return TextTable::kLanguages[static_cast<size_t>(place)];
}

bool SettingsManager::ChooseLanguage(std::string_view code) {
  const auto& languages = TextTable::kLanguages;
  const auto it = std::find(languages.begin(), languages.end(), code);
  // The table is switched before anything is stored, so a language whose file cannot be read
  // leaves the stored choice as it was.
  if (it == languages.end() || !TextTable::Shared().SetLanguage(code)) return false;
  Engine::Get().Store().SetInt(kLanguageKey, static_cast<int>(it - languages.begin()));
  return true;
}

}  // namespace gf
