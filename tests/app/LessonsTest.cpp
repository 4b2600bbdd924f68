// Every lesson of the shipped pack ends with a mouse alone and with fingers
// alone, through the driver's own commands, and its words fit the device.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Game.h"
#include "board/Cell.h"
#include "board/LevelController.h"

namespace gf {
namespace {

using nlohmann::json;

class LessonsTest : public ::testing::Test {
 protected:
  void Start(bool mouse) {
    driver.reset();
    game.reset();  // one engine at a time
    std::string error;
    game = Game::Create(GameOptions{}, error);
    ASSERT_TRUE(game) << error;
    game->GetEngine().input.SetHasMouse(mouse);
    driver = std::make_unique<Driver>(*game, DriverSettings{});
  }

  // Runs the lines; every one must be carried out. The last dump.
  json Run(const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(driver->Run(in, out, err), 0) << err.str();
    json last;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) last = json::parse(line);
    return last;
  }

  // The screen point of the level's tutorial cell.
  std::string TutorialCellTap() {
    for (Cell* cell : LevelController::instance->ActiveCells())
      if (cell->isTutorialCell) {
        const Vec2 p = game->GetEngine().camera.WorldToScreenPoint(cell->Node().WorldPosition());
        return "tap " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
      }
    ADD_FAILURE() << "no tutorial cell";
    return "";
  }

  std::unique_ptr<Game> game;
  std::unique_ptr<Driver> driver;
};

// What a player does to end each lesson, with a mouse and with fingers.
// The driver's mouse is its taps and drags plus the wheel; its fingers are
// the same taps and drags plus a second finger and the slider.
constexpr const char* kDrag = "down 0 540 1000\nframes 1\nmove 0 620 1000\nframes 1\nup 0\nframes 1\n";
constexpr const char* kPinch = "down 0 440 1000\ndown 1 640 1000\nframes 1\nmove 0 400 1000\nmove 1 680 1000\n"
                               "frames 1\nup 0\nup 1\nframes 1\n";

struct Lesson {
  int level;  // 0-based
  const char* name;
  const char* mouse;    // "" = tap the tutorial cell
  const char* fingers;  // likewise
  std::vector<std::string> touchWords, mouseWords;  // of the window that shows
};

const std::vector<Lesson>& Lessons() {
  static const std::vector<Lesson> lessons = {
      {0, "first tap", "", "", {}, {}},
      {5, "the buffer", "", "", {}, {}},
      {6, "restart", "press restart\n", "press restart\n",
       {"Stuck? Start over!", "Tap here to restart the level"},
       {"Stuck? Start over!", "Click here to restart the level"}},
      {8, "drag", kDrag, kDrag, {"Drag with one finger", "to look around the board"},
       {"Drag with the mouse", "to look around the board"}},
      {12, "slider", "wheel 540 1000 -1\nframes 1\n", "slider 2\nframes 1\n",
       {"Slide the bar to zoom", "up for closer, down for wider"},
       {"Slide the bar or scroll to zoom", "up for closer, down for wider"}},
      {13, "pinch", "wheel 540 1000 1\nframes 1\n", kPinch, {"Pinch with two fingers", "to zoom in and out"},
       {"Pinch or scroll to zoom", "or slide the bar at the right"}},
  };
  return lessons;
}

TEST_F(LessonsTest, EveryLessonEndsWithAMouseAloneAndWithFingersAlone) {
  for (const bool mouse : {true, false}) {
    for (const Lesson& lesson : Lessons()) {
      SCOPED_TRACE(std::string(lesson.name) + (mouse ? " with a mouse" : " with fingers"));
      Start(mouse);
      json d = Run("frames 1\nload " + std::to_string(lesson.level) + "\nwait 3\ndump\n");
      ASSERT_TRUE(d["tutorial"]["active"]);
      EXPECT_EQ(d["mouse"], mouse);
      EXPECT_EQ(d["lessonWords"], json(mouse ? lesson.mouseWords : lesson.touchWords));

      const std::string act = mouse ? lesson.mouse : lesson.fingers;
      d = Run((act.empty() ? TutorialCellTap() : act) + "dump\n");
      EXPECT_FALSE(d["tutorial"]["active"]) << d["tutorial"];
      EXPECT_EQ(d["mouse"], mouse) << "only a wheel tells of a mouse";
    }
  }
}

TEST_F(LessonsTest, EitherZoomLessonEndsByAnyZoom) {
  struct Case {
    const char* name;
    std::string zoom;
    float scale;  // afterwards; 0: not checked
  };
  const Case cases[] = {{"a pinch", kPinch, 0},
                        {"the slider", "slider 1\nframes 15\n", 1},
                        {"the wheel, far past the top", "wheel 540 1000 20\nframes 15\n", 2.5f},
                        {"the wheel, far past the bottom", "wheel 540 1000 -20\nframes 15\n", 0.5f}};
  for (const int level : {12, 13}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(level + 1) + ": " + c.name);
      Start(false);
      Run("frames 1\nload " + std::to_string(level) + "\nwait 3\n");
      const json d = Run(c.zoom + "dump\n");
      EXPECT_FALSE(d["tutorial"]["active"]);
      EXPECT_FALSE(d["shown"]["zoomTutorial"]);
      EXPECT_FALSE(d["shown"]["sliderTutorial"]);
      if (c.scale > 0) {
        EXPECT_NEAR(d["map"]["scale"].get<float>(), c.scale, 1e-3f);
      }
    }
  }
}

TEST_F(LessonsTest, TheFirstWheelTurnBringsTheMouseWordsToAWindowOnScreen) {
  Start(false);
  json d = Run("frames 1\nload 8\nwait 1\ndump\n");
  EXPECT_EQ(d["lessonWords"][0], "Drag with one finger");
  d = Run("wheel 540 1000 1\nframes 1\ndump\n");
  EXPECT_TRUE(d["mouse"]);
  EXPECT_EQ(d["lessonWords"][0], "Drag with the mouse");
  EXPECT_TRUE(d["tutorial"]["active"]) << "a zoom does not end the drag lesson";
}

}  // namespace
}  // namespace gf
