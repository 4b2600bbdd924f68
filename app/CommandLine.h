// The game's command line: the options of the window game and of the
// headless driver, parsed strictly.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "game/Layout.h"
#include "platform/core/Math.h"

namespace gf {

// The largest screen side that is drawn (with --render): what the largest
// real displays have, so that a typo cannot ask for gigabytes of pixels.
constexpr int kMaxRenderedSide = 8192;

struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  bool render = false;
  bool fullscreen = false;
  bool reloadLevels = false;  // window: restart the level when its files change
  bool mouse = false;  // headless: the player has a mouse from the start
  // Less motion until the player's switch says otherwise (also asked for by
  // GRAINFALL_REDUCED_MOTION=1 in the environment).
  bool reducedMotion = false;
  std::string script = "-";  // standard input
  std::string levels;        // empty: the shipped level list
  int level = 0;             // 1-based as players count; 0: where the save left off
  std::string colors;        // empty: the shipped colour library
  std::string store;         // empty: in memory (headless) or the user's data folder (window)
  std::string font;          // empty: the installed DejaVu Sans
  std::string replay;        // a replay to play instead of a script (headless) or to show (window)
  std::string lang;          // empty: the player's choice, else the system's
  uint64_t seed = 1;
  float dt = 1.0f / 60.0f;
  Vec2i screen{1080, 1920};
  Vec2i window{540, 960};
  SafeArea safeArea;  // screen pixels
};

// Parses argv; on a bad option returns nullopt and sets `error` to one line.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args,
                                            std::string& error);

std::string UsageText();

// The locale the environment names for messages (LC_ALL, else LC_MESSAGES,
// else LANG), as POSIX orders them; empty when none is set.
std::string LocaleOfEnvironment();

}  // namespace gf
