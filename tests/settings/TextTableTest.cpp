#include "settings/TextTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace gf {
namespace {

const std::string kFolder = std::string(GRAINFALL_ASSETS_DIR) + "/lang";

TEST(TextTableTest, FindsTheGameWordsAndFillsTheirPlaces) {
  EXPECT_EQ(Text("pause.title"), "Paused");
  EXPECT_EQ(Text("level.label", {{"level", "7"}}), "Level 7");
  EXPECT_EQ(Text("picker.place", {{"first", "26"}, {"last", "60"}, {"count", "200"}}), "26\u201360 of 200");
  // A key found nowhere shows as itself, so that a slip is plain on screen.
  EXPECT_EQ(Text("no.such.key"), "no.such.key");
}

// The "{name}" places of a text.
std::set<std::string> Places(const std::string& text) {
  std::set<std::string> places;
  for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open + 1))
    if (const size_t close = text.find('}', open); close != std::string::npos)
      places.insert(text.substr(open, close - open + 1));
  return places;
}

// Every language has a text for each of English's keys, no key English
// lacks, and the same places to fill.
TEST(TextTableTest, EveryLanguageHasEveryKeyOfEnglish) {
  const TextTable::Table english = TextTable::ReadTable(kFolder, "en");
  for (std::string_view code : TextTable::kLanguages) {
    SCOPED_TRACE(std::string(code));
    const TextTable::Table table = TextTable::ReadTable(kFolder, code);
    for (const auto& [key, text] : english) {
      auto it = table.find(key);
      if (it == table.end()) {
        ADD_FAILURE() << code << ".json lacks \"" << key << "\"";
        continue;
      }
      EXPECT_FALSE(it->second.empty()) << key;
      EXPECT_EQ(Places(it->second), Places(text)) << key;
    }
    for (const auto& [key, text] : table)
      EXPECT_TRUE(english.count(key)) << code << ".json has \"" << key << "\", which en.json lacks";
  }
}

TEST(TextTableTest, SpeaksTheChosenLanguageAndRefusesAnUnknownOne) {
  TextTable& table = TextTable::Shared();
  std::string error;
  ASSERT_TRUE(table.SetLanguage("de", &error)) << error;
  EXPECT_EQ(Text("pause.title"), "Pause");
  EXPECT_FALSE(table.SetLanguage("xx", &error));
  EXPECT_EQ(error, "unknown language \"xx\"");
  EXPECT_EQ(table.Language(), "de");
  ASSERT_TRUE(table.SetLanguage("en"));
  EXPECT_EQ(Text("pause.title"), "Paused");
}

}  // namespace
}  // namespace gf
