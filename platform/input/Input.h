// Input of one frame: the touches (finger id, phase and screen position in
// pixels, origin at the bottom left, y up), the keys pressed and the turns
// of a mouse wheel, and whether the player has a mouse at all. Every backend
// (window, page, driver) hands its keys and wheel over here, so the game
// reads them the same way wherever it runs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Math.h"

namespace gf {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;
};

// The keys the game knows; any other key never reaches it.
enum class Key { Left, Right, Up, Down, Return, Space, Escape, Tab, Plus, Minus, Letter };

// A key pressed and released. `letter` is 'a' to 'z' for Key::Letter.
struct KeyPress {
  Key key = Key::Escape;
  char letter = 0;
  bool operator==(const KeyPress&) const = default;
};

// The names scripts and tests use: `Left`, `Right`, `Up`, `Down`, `Return`,
// `Space`, `Escape`, `Tab`, `plus`, `minus`, or one letter (either case).
std::optional<KeyPress> KeyFromName(std::string_view name);
std::string KeyName(KeyPress key);
// The letter as a key press, for backends that get characters.
std::optional<KeyPress> LetterKey(char c);

// Notches of a mouse wheel at a screen point: positive away from the
// player (zoom in), negative towards.
struct WheelTurn {
  Vec2 position;
  float notches = 0;
};

class Input {
 public:
  // The next frame's touches; the keys and wheel turns queued since the
  // last frame become this frame's.
  void BeginFrame(std::vector<Touch> touches) {
    touches_ = std::move(touches);
    keys_ = std::exchange(queuedKeys_, {});
    wheel_ = std::exchange(queuedWheel_, {});
  }
  int TouchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_[static_cast<size_t>(index)]; }
  const std::vector<Touch>& Touches() const { return touches_; }

  // Keys and wheel turns arrive between frames and count in the next one.
  void QueueKey(KeyPress key) { queuedKeys_.push_back(key); }
  void QueueWheel(WheelTurn turn) { queuedWheel_.push_back(turn); }
  const std::vector<KeyPress>& Keys() const { return keys_; }
  bool Pressed(Key key) const {
    for (const KeyPress& k : keys_)
      if (k.key == key) return true;
    return false;
  }
  const std::vector<WheelTurn>& Wheel() const { return wheel_; }
  // The frame's wheel turns added up.
  float WheelNotches() const {
    float sum = 0;
    for (const WheelTurn& turn : wheel_) sum += turn.notches;
    return sum;
  }

  // A mouse is there: the window always has one, the page once it sees a
  // fine pointer, the driver once it is told. Words that explain a
  // gesture follow it.
  bool HasMouse() const { return hasMouse_; }
  void SetHasMouse(bool hasMouse) { hasMouse_ = hasMouse; }

 private:
  std::vector<Touch> touches_;
  std::vector<KeyPress> keys_, queuedKeys_;
  std::vector<WheelTurn> wheel_, queuedWheel_;
  bool hasMouse_ = false;
};

}  // namespace gf
