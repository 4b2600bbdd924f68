// Every text of every language in its box, measured with the font the game
// draws with, on the screens the layout tests hold: the renderer wraps a
// text that is too wide where its box is tall enough, else shrinks it rather
// than cut it, so a text fits when it is drawn at the size its box was made
// for, or so near it that no eye tells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "app/Game.h"
#include "platform/render/GlyphCache.h"
#include "platform/scene/SceneNode.h"
#include "platform/ui/UiLabel.h"
#include "settings/TextTable.h"
#include "settings/Words.h"
#include "tutorial/LessonWords.h"

namespace gf {
namespace {

// A text drawn smaller than this share of its box's size was squeezed into a
// box too small for it ("Уровень 200" in the top bar is drawn at 96%).
constexpr float kLeastScale = 0.9f;

struct ScreenCase {
  const char* name;
  Vec2i screen;
  SafeArea safeArea;
};

const ScreenCase kScreens[] = {
    {"Reference1080x1920", {1080, 1920}, {}},
    {"Tall1080x2340WithNotchAndHomeBar", {1080, 2340}, {132, 0, 96, 0}},
    {"Tall1440x3200WithNotchAndHomeBar", {1440, 3200}, {150, 0, 110, 0}},
    {"Small720x1280", {720, 1280}, {}},
    {"Phone375x667", {375, 667}, {}},
    {"Tablet1536x2048", {1536, 2048}, {48, 0, 40, 0}},
    {"Landscape1920x1080WithSideNotch", {1920, 1080}, {0, 0, 0, 90}},
    {"LandscapePhone915x412", {915, 412}, {}},
    {"LandscapePhone844x390WithSideNotch", {844, 390}, {0, 47, 21, 47}},
    {"Landscape1920x1080", {1920, 1080}, {}},
    {"LandscapeTablet2160x1620", {2160, 1620}, {}},
    {"LandscapeTablet1024x768", {1024, 768}, {}},
    {"DesktopWindow960x540", {960, 540}, {}},
};

// The widest words the labels that are worded in play can show: the
// pack's last level number and the picker's longest place.
std::map<std::string, std::string> PlayedWords() {
  const std::string level = Text("level.label", {{"level", "200"}});
  return {{"UI/LevelLabel", level},
          {"UI/WinWindow/Level", level},
          {"UI/LoseWindow/Level", level},
          {"UI/PauseWindow/Level", level},
          {"UI/EndingWindow/Level", level},
          {"UI/NoWinWindow/Level", level},
          {"UI/PickerWindow/Place", Text("picker.place", {{"first", "188"}, {"last", "200"}, {"count", "200"}})},
          {"UI/PickerWindow/Note", Text("picker.locked", {{"level", "200"}})}};
}

std::string PathOf(const SceneNode& node) {
  std::string path = node.Name();
  for (const SceneNode* up = node.Parent(); up && up->Parent(); up = up->Parent()) path = up->Name() + "/" + path;
  return path;
}

class TextFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    if (!glyphs_.Load(GRAINFALL_DEFAULT_FONT, error)) GTEST_SKIP() << error;
    glyphs_.SetRegion(0, 0, 2048, 2048);
  }
  void TearDown() override { TextTable::Shared().SetLanguage("en"); }

  // The share of its size `text` is drawn at in `label`'s box.
  float DrawnScale(const UiLabel& label, const std::string& text) {
    const int wanted = static_cast<int>(std::lround(label.FontSize() * label.Unit()));
    const Rect box = label.ScreenRect();
    int size = wanted;
    glyphs_.Fit(text, size, box.size.x, box.size.y);
    return wanted > 0 ? static_cast<float>(size) / static_cast<float>(wanted) : 1.0f;
  }

  GlyphCache glyphs_;
};

TEST_F(TextFitTest, EveryTextOfEveryLanguageFitsItsBoxOnEveryScreen) {
  for (std::string_view code : TextTable::kLanguages) {
    for (const ScreenCase& screen : kScreens) {
      SCOPED_TRACE(std::string(code) + " on " + screen.name);
      GameOptions options;
      options.language = std::string(code);
      options.screen = screen.screen;
      options.safeArea = screen.safeArea;
      std::string error;
      const std::unique_ptr<Game> game = Game::Create(std::move(options), error);
      ASSERT_TRUE(game) << error;
      glyphs_.BeginFrame();
      SceneNode& root = game->GetEngine().scene.Root();
      const std::map<std::string, std::string> played = PlayedWords();
      int measured = 0;
      for (const UiLabel* label : root.GetComponentsInChildren<UiLabel>(true)) {
        const std::string path = PathOf(label->Node());
        std::vector<std::string> texts;
        if (const Words* words = label->Node().GetComponent<Words>()) texts.push_back(Text(words->Key()));
        if (auto it = played.find(path); it != played.end()) texts.push_back(it->second);
        for (const std::string& text : texts) {
          ++measured;
          const float scale = DrawnScale(*label, text);
          EXPECT_GE(scale, kLeastScale) << path << ": \"" << text << "\" is drawn at " << std::round(scale * 100)
                                        << "% of its size";
        }
      }
      // The lessons' lines, for fingers and for a mouse.
      for (const LessonWords* lesson : root.GetComponentsInChildren<LessonWords>(true)) {
        for (const auto* lines : {&lesson->touch, &lesson->mouse}) {
          for (auto [label, key] : {std::pair{lesson->firstLine.Get(), &lines->first},
                                    std::pair{lesson->secondLine.Get(), &lines->second}}) {
            ASSERT_TRUE(label);
            ++measured;
            const float scale = DrawnScale(*label, Text(*key));
            EXPECT_GE(scale, kLeastScale) << PathOf(label->Node()) << ": \"" << Text(*key) << "\" is drawn at "
                                          << std::round(scale * 100) << "% of its size";
          }
        }
      }
      EXPECT_GT(measured, 40) << "the labels were found";
    }
  }
}

}  // namespace
}  // namespace gf
