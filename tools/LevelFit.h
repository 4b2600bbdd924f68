// Whether a level shows whole on real screens: its board, forms and buffer
// laid out by the game itself, headless, at the end of the intro, each
// clear of the controls and of one another.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace gf {

struct FitScreen {
  const char* name;
  Vec2i size;
};

struct FitProblem {
  bool error = false;  // a warning: the player can still bring it into view
  std::string message;
};

class LevelFit final {
 public:
  // A tall phone, the screen the interface is drawn for, and a 3:4 tablet.
  static constexpr FitScreen kScreens[] = {
      {"1170x2532", {1170, 2532}}, {"1080x1920", {1080, 1920}}, {"1620x2160", {1620, 2160}}};

  // Plays the intro of the 0-based level of the list at `levelsPath` on a
  // screen of `screen` pixels and says what does not fit.
  static std::vector<FitProblem> Check(const std::string& levelsPath, int levelIndex, Vec2i screen);

  // The lessons of dragging the map, the zoom slider and pinching start the
  // board larger than the screen on purpose.
  static bool IsViewLesson(int levelIndex) { return levelIndex == 8 || levelIndex == 12 || levelIndex == 13; }
};

}  // namespace gf
