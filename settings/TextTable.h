// The game's words in the player's language: one table of key to text per
// language (assets/lang/<code>.json), looked up by key, English beneath
// every other language so that a text never goes missing on screen.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace gf {

class TextTable final {
 public:
  // The languages the game speaks, English first.
  static constexpr std::array<std::string_view, 10> kLanguages = {"en", "de", "fr", "es", "pt",
                                                                  "it", "nl", "pl", "tr", "ru"};
  using Table = std::map<std::string, std::string, std::less<>>;

  // The one the whole game reads, with English loaded on first use.
  static TextTable& Shared();

  static bool IsLanguage(std::string_view code);
  // The spoken language a locale names ("de_DE.UTF-8", "pt-BR", "ru"), or
  // empty when it names none of them ("C", "POSIX", "ja_JP").
  static std::string_view LanguageOfLocale(std::string_view locale);
  // The table of `code` from `folder` (assets/lang): a text for each key.
  // Throws std::runtime_error naming the file and the fault.
  static Table ReadTable(const std::string& folder, std::string_view code);

  // Speaks `code` from now on; an unknown code, or a table that cannot be
  // read, is refused with the reason and leaves the language as it was.
  bool SetLanguage(std::string_view code, std::string* error = nullptr);
  const std::string& Language() const { return language_; }

  // The text of `key` in the language spoken, else in English, else the key
  // itself (which the table tests never let ship).
  const std::string& Find(std::string_view key) const;

  // Bumped at every change of language, so that what shows a text can tell
  // when to look it up again.
  int Version() const { return version_; }

  // Where the tables are read from (the assets folder's lang/).
  std::string folder;

 private:
  TextTable();

  Table english_, chosen_;
  std::string language_ = "en";
  int version_ = 0;
  // The keys asked for and found nowhere, each shown as itself.
  mutable std::set<std::string, std::less<>> missing_;
};

// The text of `key` in the player's language.
const std::string& Text(std::string_view key);

// The same with its places filled: each "{name}" in the text becomes the
// value given for `name` ("Level {level}" with {"level", "5"}).
std::string Text(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string>> fill);

}  // namespace gf
