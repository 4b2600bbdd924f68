/*
 * Ties one button to one of four settings, chosen by type. Toggle flips the setting through
 * SettingsManager, then Refresh reads it back to pick the icon, so the button holds no on/off
 * state that could drift from the setting.
 */
#include "settings/SettingsButton.h"

#include "platform/ui/UiImage.h"
#include "settings/AudioManager.h"
#include "settings/SettingsManager.h"

namespace gf {

bool SettingsButton::SwitchIsOn() const {
  switch (type) {
    case Type::Sound: return SettingsManager::SoundEnabled();
    case Type::Vibration: return SettingsManager::VibrationEnabled();
    case Type::Symbols: return SettingsManager::SymbolsEnabled();
    // On means motion is reduced, not that motion is enabled.
    case Type::Motion: return SettingsManager::ReducedMotion();
  }
  return false;
}

void SettingsButton::Refresh() {
  if (UiImage* image = icon.Get()) image->SetSprite(SwitchIsOn() ? onSprite : offSprite);
}

void SettingsButton::Toggle() {
  if (type == Type::Vibration) {
    SettingsManager::SetVibrationEnabled(!SettingsManager::VibrationEnabled());
  } else if (type == Type::Motion) {
    SettingsManager::SetReducedMotion(!SettingsManager::ReducedMotion());
  } else if (type == Type::Symbols) {
    SettingsManager::SetSymbolsEnabled(!SettingsManager::SymbolsEnabled());
  } else {
    // The setting must change before the music is touched, because PlayMusic returns early while
    // sound is disabled.
    SettingsManager::SetSoundEnabled(!SettingsManager::SoundEnabled());
    // Effects already sounding play out; only the music follows the switch.
    if (AudioManager* audio = AudioManager::Instance) {
      if (SettingsManager::SoundEnabled())
        audio->PlayMusic(audio->gameplayMusic, true);
      else
        audio->StopMusic();
    }
  }
  Refresh();
  if (onToggled) onToggled();
}

}  // namespace gf
