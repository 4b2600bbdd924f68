// The player's language: where it comes from at the start, the pause
// window's button that changes it, and the store that keeps it.
#include <gtest/gtest.h>

#include "tests/app/DriverHarness.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/UiLabel.h"
#include "settings/SettingsManager.h"
#include "settings/TextTable.h"

namespace gf {
namespace {

using json = nlohmann::json;

// Starts games with different options over one levels file and checks which language they speak,
// both by the dump's code and by the text of labels found in the scene. Start replaces the game
// and driver, so one test can go through many starts.
class LanguageTest : public DriverHarness {
 protected:
  void Start(GameOptions options) {
    options.levelsPath = std::string(GRAINFALL_TEST_DATA) + "/interface/levels.json";
    // The driver is built on a reference to the game, so it goes first.
    driver.reset();
    game.reset();
    std::string error;
    game = Game::Create(std::move(options), error);
    ASSERT_TRUE(game) << error;
    driver = std::make_unique<Driver>(*game, DriverSettings{});
  }
  std::string Label(const char* path) {
    const SceneNode* node = game->GetEngine().scene.Root().Find(path);
    const UiLabel* label = node ? node->GetComponent<UiLabel>() : nullptr;
    return label ? label->Text() : std::string("(none)");
  }
  // The text table is shared by the whole process and outlives the game, so a language left set
  // here would reach the tests that run after.
  void TearDown() override { TextTable::Shared().SetLanguage("en"); }
};

// Stands for a store that an earlier run left behind, with the language kept as a number.
std::unique_ptr<KeyValueStore> StoreWith(int language) {
  auto store = std::make_unique<MemoryKeyValueStore>();
  store->SetInt(SettingsManager::kLanguageKey, language);
  return store;
}

TEST_F(LanguageTest, TheStartSpeaksTheAskedTheChosenOrTheSystemsLanguage) {
  struct Case {
    const char* asked;
    int stored;  // -1: none chosen
    const char* locale;
    const char* spoken;
  };
  // Rows go from the weakest source to the strongest. A locale counts by its language part, with
  // "_" or "-" after it, and one that gives no known language, such as "C" or "ja_JP.UTF-8", falls
  // back to English.
  const Case cases[] = {
      {"", -1, "", "en"},
      {"", -1, "C", "en"},
      {"", -1, "ja_JP.UTF-8", "en"},
      {"", -1, "de_DE.UTF-8", "de"},
      {"", -1, "pt-BR", "pt"},
      {"", 9, "de_DE.UTF-8", "ru"},   // the player's choice beats the system's
      {"", 99, "fr_FR", "fr"},        // a stored number that names no language
      {"tr", 9, "de_DE.UTF-8", "tr"},  // the command line beats both
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.asked) + " " + std::to_string(c.stored) + " " + c.locale);
    GameOptions options;
    options.language = c.asked;
    options.systemLocale = c.locale;
    // With -1 no store is handed over, so the start finds no choice; 99 does go into the store and
    // must be passed over for the locale.
    if (c.stored >= 0) options.store = StoreWith(c.stored);
    Start(std::move(options));
    EXPECT_EQ(Run("frames 1\ndump\n")["lang"], c.spoken);
  }
}

TEST_F(LanguageTest, ThePauseWindowsButtonSpeaksTheNextLanguageAndKeepsIt) {
  Start({});
  EXPECT_EQ(Label("UI/PauseWindow/Button language/Text"), "English");
  json d = Run("wait 3\npress pause\nframes 1\npress language\nframes 1\ndump\n");
  // One press steps from English, number 0, to German, number 1.
  EXPECT_EQ(d["lang"], "de");
  EXPECT_EQ(d["store"][SettingsManager::kLanguageKey], 1);
  // What shows now, and what shows later, are in German.
  EXPECT_EQ(Label("UI/PauseWindow/Title"), "Pause");
  EXPECT_EQ(Label("UI/PauseWindow/Button language/Text"), "Deutsch");
  EXPECT_EQ(Label("UI/PauseWindow/Button resume/Text"), "Weiter");
  EXPECT_EQ(Label("UI/PauseWindow/Level"), "Level 1");
  d = Run("press levels\nframes 1\ndump\n");
  EXPECT_EQ(Label("UI/PickerWindow/Close/Text"), "Schließen");
  // All eight levels fit on the picker's first page, so the range ends at the total.
  EXPECT_EQ(d["picker"]["place"], "1\u20138 von 8") << d["picker"].dump();
  // The picker is closed first to get back to the pause window, which holds the language button.
  d = Run("press close\nframes 1\npress language\nframes 1\ndump\n");
  EXPECT_EQ(d["lang"], "fr");
  EXPECT_EQ(Label("UI/LevelLabel"), "Niveau 1");
  EXPECT_EQ(Label("UI/PauseWindow/Level"), "Niveau 1");
  // After Russian, the last, English again.
  d = Run("press language\npress language\npress language\npress language\npress language\npress language\n"
          "press language\npress language\nframes 1\ndump\n");
  // French is number 2, so eight presses go through 3 to 9, Russian, and the last one wraps round
  // to 0. Adding a language changes the number of presses needed.
  EXPECT_EQ(d["lang"], "en");
  EXPECT_EQ(d["store"][SettingsManager::kLanguageKey], 0);
  EXPECT_EQ(Label("UI/PauseWindow/Title"), "Paused");
}

}  // namespace
}  // namespace gf
