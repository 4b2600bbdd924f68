// The player's switches, sound, vibration, colour-blind symbols and reduced
// motion, and the language the player chose, kept in the key-value store and
// read afresh at every use, so a toggle reaches the very next effect.
#pragma once

#include <optional>
#include <string_view>

namespace gf {

class SettingsManager final {
 public:
  static constexpr const char* kSoundKey = "sound_enabled";
  static constexpr const char* kVibrationKey = "vibration_enabled";
  static constexpr const char* kSymbolsKey = "symbols_enabled";
  static constexpr const char* kReducedMotionKey = "reduced_motion";
  // The store keeps numbers only: a language is kept as its place in
  // TextTable::kLanguages, which only ever grows at its end.
  static constexpr const char* kLanguageKey = "language";

  // On when the stored integer is 1; a missing key reads as on.
  static bool SoundEnabled();
  static void SetSoundEnabled(bool enabled);
  static bool VibrationEnabled();
  static void SetVibrationEnabled(bool enabled);
  // Off unless the stored integer is 1: the game looks as it always has
  // until the player asks for symbols.
  static bool SymbolsEnabled();
  static void SetSymbolsEnabled(bool enabled);
  // The language the player chose; none until they choose one (or when the
  // stored number names no language), and the system's locale speaks.
  static std::optional<std::string_view> ChosenLanguage();
  // Speaks `code` from now on and keeps it; false for a code not spoken.
  static bool ChooseLanguage(std::string_view code);
  // Until the player flips it, what the system asks for. It changes only
  // the look (no intro sweep, no shakes, sand seen only near its slot),
  // never what a tap does or when.
  static bool ReducedMotion();
  static void SetReducedMotion(bool enabled);

  SettingsManager() = delete;
};

}  // namespace gf
