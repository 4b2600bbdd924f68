#include "settings/SettingsButton.h"

#include "platform/UiImage.h"
#include "settings/AudioManager.h"
#include "settings/SettingsManager.h"

namespace gf {

bool SettingsButton::SwitchIsOn() const {
  return type == Type::Sound ? SettingsManager::SoundEnabled() : SettingsManager::VibrationEnabled();
}

void SettingsButton::Refresh() {
  if (UiImage* image = icon.Get()) image->SetSprite(SwitchIsOn() ? onSprite : offSprite);
}

void SettingsButton::Toggle() {
  if (type != Type::Sound) {
    SettingsManager::SetVibrationEnabled(!SettingsManager::VibrationEnabled());
  } else {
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
}

}  // namespace gf
