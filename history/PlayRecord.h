// One level as it was played: where it started (the level, the build, the
// random sources, the screen) and what the player did at which frame since
// its load. Played again from its start it gives the same game, bit for
// bit: undo, resume and shared replays all stand on it. Its text is the
// replay format (see the README).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace gf {

struct LevelData;

struct PlayAction {
  enum class Kind : char {
    Tap = 't',     // a tap on the resting cell at `cell`
    View = 'v',    // the player moved the map to `x`, `y` at `scale`
    Slider = 's',  // the player set the zoom slider to `value`
    Pause = 'p',   // the game was paused (`on`) or resumed
    Drag = 'd',    // a drag the lessons count
    Pinch = 'g',   // a pinch or zoom the lessons count
  };
  Kind kind = Kind::Tap;
  int frame = 0;  // frames since the level's load
  Vec2i cell;
  // Tap: the board and tray were at rest; only such a tap is a step undo
  // goes back to. View: the map's tweens were stopped.
  bool flag = false;
  float x = 0, y = 0, scale = 0;
  float value = 0;
  bool on = false;
  // Done between frames (the driver's slider), before `frame`: a replay
  // does it there too, after the frame before has run.
  bool between = false;

  static PlayAction At(Kind kind, int frame) {
    PlayAction a;
    a.kind = kind;
    a.frame = frame;
    return a;
  }
  bool operator==(const PlayAction&) const = default;
};

struct PlayRecord {
  static constexpr const char* kHeader = "grainfall-replay 1";

  // The build that played it: another version may play differently.
  std::string version;
  // The level: its 0-based index in the list, or a daily level's date
  // ("YYYY-MM-DD", index then -1); a hash of its data, so that a changed
  // level is told apart.
  int level = 0;
  std::string daily;
  uint32_t levelHash = 0;
  // What the load was asked for (the lessons go by it).
  int requested = 0;
  // The load came inside a frame (a button), which then ran on by these
  // times; else between frames (the driver's `load`).
  bool loadInFrame = false;
  float loadScaled = 0, loadUnscaled = 0;
  float dt = 1.0f / 60;
  uint64_t random = 0, emission = 0;
  uint32_t seeds = 0;
  Vec2 screen{1080, 1920};
  float safeArea[4] = {0, 0, 0, 0};  // top, right, bottom, left
  // The last frame the record covers.
  int end = 0;
  std::vector<PlayAction> actions;

  // How many steps undo can take back: the taps made at rest.
  int Undos() const;
  // The frame of the last tap made at rest, or -1.
  int LastRestTap() const;
  // Drops every action from `frame` on.
  void CutFrom(int frame);

  std::string Format() const;
  // The record in `text`, or nothing with `error` naming the line and what
  // is wrong with it.
  static std::optional<PlayRecord> Parse(const std::string& text, std::string& error);

  bool operator==(const PlayRecord& other) const;
};

// A hash of everything in a level's data that plays: two levels with the
// same hash play alike.
uint32_t HashLevel(const LevelData& level);

}  // namespace gf
