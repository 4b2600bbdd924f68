// Turns a device's pointer events, which arrive at any time and several per
// frame, into the per-frame touches the engine reads: one phase per finger a
// frame, so a press and release within one frame still reach the game as a
// began frame followed by an ended one. Pointers are keyed by the device's
// own ids and given small finger ids, the lowest free first.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "platform/input/Input.h"

namespace gf {

class TouchTracker {
 public:
  void Down(int64_t key, Vec2 position);
  void Move(int64_t key, Vec2 position);
  void Up(int64_t key, Vec2 position);
  void Cancel(int64_t key);
  // Cancels every pointer (the window lost focus).
  void CancelAll();

  // The touches of the next frame, in finger-id order.
  std::vector<Touch> NextFrame();

  bool IsDown(int64_t key) const;
  int ActiveCount() const { return static_cast<int>(pointers_.size()); }

 private:
  struct Event {
    TouchPhase phase;
    Vec2 position;
  };
  struct Pointer {
    int64_t key;
    int fingerId;
    Vec2 position;        // as last reported to the game
    std::deque<Event> pending;
    bool ended = false;   // its last event has been reported
  };

  static bool IsLive(const Pointer& p);
  Pointer* Find(int64_t key);
  int FreeFingerId() const;

  std::vector<Pointer> pointers_;
};

}  // namespace gf
