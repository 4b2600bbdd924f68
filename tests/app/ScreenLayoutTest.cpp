// The shipped game on phones, tablets and a landscape desktop, through the
// driver: whatever the screen and its insets, the controls and texts stay
// inside the safe screen and clear of each other, the board's cells end the
// intro inside the board's area and the tray lies below it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Game.h"
#include "game/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSlider.h"
#include "tutorial/WorldPointAnchor.h"

namespace gf {
namespace {

using nlohmann::json;

struct ScreenCase {
  const char* name;
  Vec2i screen;
  SafeArea safeArea;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

// Half a pixel of slack for rounding where two rectangles merely touch.
constexpr float kSlack = 0.5f;

Rect RectOf(const json& r) {
  return {{r[0].get<float>(), r[1].get<float>()}, {r[2].get<float>(), r[3].get<float>()}};
}

bool Inside(Rect inner, Rect outer) {
  return inner.Min().x >= outer.Min().x - kSlack && inner.Min().y >= outer.Min().y - kSlack &&
         inner.Max().x <= outer.Max().x + kSlack && inner.Max().y <= outer.Max().y + kSlack;
}

bool Overlap(Rect a, Rect b) {
  return a.Min().x < b.Max().x - kSlack && b.Min().x < a.Max().x - kSlack &&
         a.Min().y < b.Max().y - kSlack && b.Min().y < a.Max().y - kSlack;
}

// Equal, but for numbers a hundredth apart: a resize moves the tray by a
// difference of floats.
bool Near(const json& a, const json& b) {
  if (a.is_number() && b.is_number()) return std::abs(a.get<double>() - b.get<double>()) < 0.01;
  if (a.type() != b.type() || a.size() != b.size()) return false;
  if (a.is_array()) {
    for (size_t i = 0; i < a.size(); ++i)
      if (!Near(a[i], b[i])) return false;
    return true;
  }
  if (a.is_object()) {
    for (const auto& [key, value] : a.items())
      if (!b.contains(key) || !Near(value, b[key])) return false;
    return true;
  }
  return a == b;
}

std::string Describe(Rect r) {
  std::ostringstream s;
  s << "[" << r.center.x << ", " << r.center.y << ", " << r.size.x << ", " << r.size.y << "]";
  return s.str();
}

// The top-most node under the UI root: the window (or bar) an element is in.
const SceneNode* WindowOf(const SceneNode& node) {
  const SceneNode* n = &node;
  while (n->Parent() && n->Parent()->Parent()) n = n->Parent();
  return n;
}

class ScreenLayoutTest : public ::testing::TestWithParam<ScreenCase> {
 protected:
  void SetUp() override {
    GameOptions options;
    options.screen = GetParam().screen;
    options.safeArea = GetParam().safeArea;
    std::string error;
    game = Game::Create(std::move(options), error);
    ASSERT_TRUE(game) << error;
    driver = std::make_unique<Driver>(*game, DriverSettings{});
  }

  json Run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(driver->Run(in, out, err), 0) << err.str();
    json last;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) last = json::parse(line);
    return last;
  }

  Rect SafeScreen() const {
    const Vec2i s = GetParam().screen;
    const SafeArea& a = GetParam().safeArea;
    return {{(a.left + s.x - a.right) * 0.5f, (a.bottom + s.y - a.top) * 0.5f},
            {s.x - a.left - a.right, s.y - a.top - a.bottom}};
  }

  // What the player can press or read now: every pressable button, the
  // slider when a finger on it reaches it, and every text not hidden under
  // another window (a button's own word lies on the button and is left out).
  std::vector<std::pair<std::string, Rect>> Controls(const json& dump) const {
    std::vector<std::pair<std::string, Rect>> controls;
    for (const auto& [name, rect] : dump["buttons"].items()) controls.emplace_back(name, RectOf(rect));
    const Ui& ui = game->GetEngine().ui;
    if (UiSlider* slider = game->ZoomSlider();
        slider && slider->IsActiveAndEnabled() && ui.HitTest(slider->ScreenRect().center) == slider)
      controls.emplace_back("slider", slider->ScreenRect());
    for (UiElement* element : ui.ActiveElements()) {
      auto* label = dynamic_cast<UiLabel*>(element);
      if (!label || label->Text().empty()) continue;
      const SceneNode& node = label->Node();
      if (node.Parent() && node.Parent()->Name().rfind("Button ", 0) == 0) continue;
      const UiElement* over = ui.HitTest(label->ScreenRect().center);
      if (over && WindowOf(over->Node()) != WindowOf(node)) continue;
      controls.emplace_back("'" + label->Text() + "'", label->ScreenRect());
    }
    return controls;
  }

  void ExpectControlsFit(const json& dump, const char* state) {
    SCOPED_TRACE(state);
    const auto controls = Controls(dump);
    EXPECT_FALSE(controls.empty());
    for (size_t i = 0; i < controls.size(); ++i) {
      const auto& [name, rect] = controls[i];
      EXPECT_TRUE(Inside(rect, SafeScreen())) << name << " " << Describe(rect) << " leaves the safe screen";
      for (size_t j = i + 1; j < controls.size(); ++j)
        EXPECT_FALSE(Overlap(rect, controls[j].second))
            << name << " " << Describe(rect) << " overlaps " << controls[j].first << " "
            << Describe(controls[j].second);
    }
  }

  std::unique_ptr<Game> game;
  std::unique_ptr<Driver> driver;
};

TEST_P(ScreenLayoutTest, DumpReportsTheLayoutOfTheSafeScreen) {
  const json d = Run("frames 1\ndump\n");
  const json& layout = d["layout"];
  const Vec2i s = GetParam().screen;
  const SafeArea& a = GetParam().safeArea;
  EXPECT_EQ(layout["screen"], json::array({s.x, s.y}));
  EXPECT_EQ(layout["safeArea"], json::array({a.top, a.right, a.bottom, a.left}));
  const Rect bar = RectOf(layout["topBar"]), board = RectOf(layout["board"]), tray = RectOf(layout["tray"]);
  for (Rect r : {bar, board, tray}) EXPECT_TRUE(Inside(r, SafeScreen())) << Describe(r);
  EXPECT_NEAR(bar.Max().y, SafeScreen().Max().y, kSlack) << "the top bar keeps to the top";
  EXPECT_NEAR(board.Max().y, bar.Min().y, kSlack);
  if (s.x <= s.y) {
    EXPECT_NEAR(tray.Min().y, SafeScreen().Min().y, kSlack) << "the tray keeps to the bottom";
    EXPECT_NEAR(board.Min().y, tray.Max().y, kSlack);
    return;
  }
  // Side by side under the bar, each half the safe screen's width.
  EXPECT_NEAR(board.Min().y, SafeScreen().Min().y, kSlack) << "the board's area reaches the bottom";
  EXPECT_NEAR(board.Max().x, tray.Min().x, kSlack) << "the tray stands right of the board";
  EXPECT_LE(tray.Max().y, bar.Min().y + kSlack);
  EXPECT_NEAR(board.size.x, SafeScreen().size.x * 0.5f, kSlack);
}

TEST_P(ScreenLayoutTest, CellsEndTheIntroInTheBoardsAreaAndTheTrayBelowIt) {
  for (int level : {0, 6}) {
    SCOPED_TRACE(level);
    const json d = Run("load " + std::to_string(level) + "\nwait 3\ndump\n");
    ASSERT_EQ(d["isGame"], true);
    const Rect board = RectOf(d["layout"]["board"]), tray = RectOf(d["layout"]["tray"]);
    for (const json& cell : d["cells"]) {
      const Vec2 at{cell["screen"][0].get<float>(), cell["screen"][1].get<float>()};
      EXPECT_TRUE(board.Contains(at)) << cell["name"] << " at " << at.x << ", " << at.y;
    }
    int slots = 0;
    auto expectInTray = [&](const json& slot) {
      const Vec2 at{slot["screen"][0].get<float>(), slot["screen"][1].get<float>()};
      EXPECT_TRUE(tray.Contains(at)) << "slot at " << at.x << ", " << at.y;
      ++slots;
    };
    for (const json& form : d["forms"])
      for (const json& slot : form["slots"]) expectInTray(slot);
    for (const json& slot : d["buffer"]) expectInTray(slot);
    EXPECT_GT(slots, 0);
  }
}

// The board's tutorial hand is drawn in the world; its spark, in the
// interface, must still go off at its fingertip.
TEST_P(ScreenLayoutTest, TheBoardHandsSparkStandsOnItsFingertip) {
  Run("wait 3\n");
  int anchored = 0;
  for (Component* c : game->GetEngine().scene.CreationOrder()) {
    auto* anchor = dynamic_cast<WorldPointAnchor*>(c);
    if (!anchor || !anchor->element || !anchor->target || !anchor->IsActiveAndEnabled()) continue;
    const Vec2 tip = game->GetEngine().camera.WorldToScreenPoint(anchor->target->WorldPosition());
    const Vec2 spark = anchor->element->ScreenRect().center;
    EXPECT_NEAR(spark.x, tip.x, 0.5f);
    EXPECT_NEAR(spark.y, tip.y, 0.5f);
    ++anchored;
  }
  EXPECT_GT(anchored, 0) << "the first level's tap tutorial shows a hand";
}

TEST_P(ScreenLayoutTest, ControlsAndTextsFitTheSafeScreenWithoutOverlapping) {
  ExpectControlsFit(Run("wait 3\ndump\n"), "the first level's tap tutorial");
  ExpectControlsFit(Run("load 6\nwait 3\ndump\n"), "the restart tutorial");
  ExpectControlsFit(Run("load 12\nwait 3\ndump\n"), "the slider tutorial");
  ExpectControlsFit(Run("load 33\nwait 0.5\ndump\n"), "a hard level's banner");
  ExpectControlsFit(Run("wait 3\npress pause\ndump\n"), "the pause window");
  Run("press resume\nframes 1\n");
  UIManager::Instance->ShowWin();
  ExpectControlsFit(Run("frames 2\ndump\n"), "the win window");
  UIManager::Instance->ShowLose();
  ExpectControlsFit(Run("frames 2\ndump\n"), "the lose window");
}

// A window resized mid-level shows what a window opened at that size would.
// (One game at a time: the managers' instances are the process's.)
TEST_P(ScreenLayoutTest, ResizingMidLevelMatchesStartingAtThatSize) {
  const json want = Run("wait 4\ndump\n");
  driver.reset();
  game.reset();
  std::string error;
  game = Game::Create(GameOptions{}, error);
  ASSERT_TRUE(game) << error;
  driver = std::make_unique<Driver>(*game, DriverSettings{});
  Run("wait 2\n");
  const Vec2i s = GetParam().screen;
  game->SetScreen({static_cast<float>(s.x), static_cast<float>(s.y)}, GetParam().safeArea);
  const json got = Run("wait 2\ndump\n");
  for (const char* field : {"layout", "buttons", "map", "cells", "forms", "buffer"})
    EXPECT_TRUE(Near(got[field], want[field])) << field << ":\n" << got[field] << "\n" << want[field];
}

// Phones, with and without a notch and a home bar; a tablet; a desktop; the
// same held sideways.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenLayoutTest,
    ::testing::Values(ScreenCase{"Reference1080x1920", {1080, 1920}, {}},
                      ScreenCase{"Tall1080x2340WithNotchAndHomeBar", {1080, 2340}, {132, 0, 96, 0}},
                      ScreenCase{"Tall1440x3200WithNotchAndHomeBar", {1440, 3200}, {150, 0, 110, 0}},
                      ScreenCase{"Small720x1280", {720, 1280}, {}},
                      ScreenCase{"Tablet1536x2048", {1536, 2048}, {48, 0, 40, 0}},
                      ScreenCase{"Landscape1920x1080WithSideNotch", {1920, 1080}, {0, 0, 0, 90}},
                      ScreenCase{"LandscapePhone915x412", {915, 412}, {}},
                      ScreenCase{"LandscapePhone844x390WithSideNotch", {844, 390}, {0, 47, 21, 47}},
                      ScreenCase{"Landscape1920x1080", {1920, 1080}, {}},
                      ScreenCase{"LandscapeTablet2160x1620", {2160, 1620}, {}},
                      ScreenCase{"LandscapeTablet1024x768", {1024, 768}, {}},
                      ScreenCase{"DesktopWindow960x540", {960, 540}, {}}),
    [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gf
