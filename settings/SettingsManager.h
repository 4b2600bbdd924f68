// The player's switches, sound, vibration and colour-blind symbols, kept in
// the key-value store and read afresh at every use, so a toggle reaches the
// very next effect.
#pragma once

namespace gf {

class SettingsManager final {
 public:
  static constexpr const char* kSoundKey = "sound_enabled";
  static constexpr const char* kVibrationKey = "vibration_enabled";
  static constexpr const char* kSymbolsKey = "symbols_enabled";

  // On when the stored integer is 1; a missing key reads as on.
  static bool SoundEnabled();
  static void SetSoundEnabled(bool enabled);
  static bool VibrationEnabled();
  static void SetVibrationEnabled(bool enabled);
  // Off unless the stored integer is 1: the game looks as it always has
  // until the player asks for symbols.
  static bool SymbolsEnabled();
  static void SetSymbolsEnabled(bool enabled);

  SettingsManager() = delete;
};

}  // namespace gf
