/*
 * Reads the JSON tables and answers lookups by key. The constructor loads English once;
 * SetLanguage lays another table over it, and Find tries the chosen table, then English, then
 * hands back the key. Each real change of language bumps the version, which tells holders of a
 * text to ask again. Both Text functions go through the one shared table.
 */
#include "settings/TextTable.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace gf {

TextTable::TextTable() : folder(std::string(GRAINFALL_ASSETS_DIR) + "/lang") {
  try {
    english_ = ReadTable(folder, "en");
  } catch (const std::exception& e) {
    // Without the English table every text shows as its key: plain to see,
    // and no reason to stop the game.
    std::cerr << "grainfall: " << e.what() << "\n";
  }
}

TextTable& TextTable::Shared() {
  static TextTable table;
  return table;
}

bool TextTable::IsLanguage(std::string_view code) {
  return std::find(kLanguages.begin(), kLanguages.end(), code) != kLanguages.end();
}

std::string_view TextTable::LanguageOfLocale(std::string_view locale) {
  // Without a separator the search gives npos and substr keeps the whole string: "ru" stays "ru",
  // while "pt-BR" is cut to "pt".
  const std::string_view language = locale.substr(0, locale.find_first_of("_-.@"));
  if (language.size() != 2) return {};
  // The casts matter because tolower is undefined for a negative char.
  const char lower[] = {static_cast<char>(std::tolower(static_cast<unsigned char>(language[0]))),
                        static_cast<char>(std::tolower(static_cast<unsigned char>(language[1])))};
  for (std::string_view code : kLanguages)
    if (code == std::string_view(lower, 2)) return code;
  return {};
}

TextTable::Table TextTable::ReadTable(const std::string& folder, std::string_view code) {
  const std::string path = folder + "/" + std::string(code) + ".json";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.str());
  } catch (const nlohmann::json::parse_error& e) {
    throw std::runtime_error(path + ": not valid JSON (byte " + std::to_string(e.byte) + ")");
  }
  if (!json.is_object()) throw std::runtime_error(path + ": must be an object of key to text");
  Table table;
  for (const auto& [key, value] : json.items()) {
    // One value that is not a text refuses the whole table, so a caller never receives part of
    // one.
    if (!value.is_string()) throw std::runtime_error(path + ": \"" + key + "\" must be a text");
    table.emplace(key, value.get<std::string>());
  }
  return table;
}

bool TextTable::SetLanguage(std::string_view code, std::string* error) {
  if (!IsLanguage(code)) {
    if (error) *error = "unknown language \"" + std::string(code) + "\"";
    return false;
  }
  if (code == language_) return true;
  try {
    // English gets an empty table, so each lookup falls through to english_. If ReadTable throws,
    // the assignment does not happen and the old table stays.
    chosen_ = code == "en" ? Table{} : ReadTable(folder, code);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  language_ = std::string(code);
  ++version_;
  return true;
}

// A reference into chosen_ holds only until the next change of language, which replaces that
// table.
const std::string& TextTable::Find(std::string_view key) const {
  if (auto it = chosen_.find(key); it != chosen_.end()) return it->second;
  if (auto it = english_.find(key); it != english_.end()) return it->second;
  if (auto it = missing_.find(key); it != missing_.end()) return *it;
  // The key is kept in the set so that the returned reference outlives the caller's view; later
  // insertions do not move it.
  return *missing_.emplace(key).first;
}

const std::string& Text(std::string_view key) { return TextTable::Shared().Find(key); }

std::string Text(std::string_view key, std::initializer_list<std::pair<std::string_view, std::string>> fill) {
  std::string text = Text(key);
  for (const auto& [name, value] : fill) {
    const std::string place = "{" + std::string(name) + "}";
    // The search resumes behind the inserted value, so a value that itself contains the place is
    // not filled again and the loop ends.
    for (size_t at = text.find(place); at != std::string::npos; at = text.find(place, at + value.size()))
      text.replace(at, place.size(), value);
  }
  return text;
}

}  // namespace gf
