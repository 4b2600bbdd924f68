// The hooks a backend gives the frame loop: the template a new backend starts
// from. A backend (headless, SDL, web) opens its window or canvas, hands over
// each frame's touches, says how much real time the frame covers, shows the
// frame, and fits the engine with its sound and vibration devices. Every
// backend runs the game's frames through StepFrame, so a frame is the same
// sequence wherever it runs; platform/backends/headless/HeadlessLoop is the smallest
// complete one.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace gf {

class Engine;
class Backend;

// Runs one frame of the game.
using FrameFunction = std::function<void(float realDelta, std::vector<Touch> touches)>;

class Backend {
 public:
  virtual ~Backend() = default;

  // Opens what the backend shows the game in; false with `error` when it
  // cannot. Called once, before the game is built.
  virtual bool Open(std::string& error) = 0;
  // The touches of the coming frame, in the game's screen pixels (origin at
  // the bottom left). False once the player has closed the game.
  virtual bool PollTouches(std::vector<Touch>& touches) = 0;
  // The real seconds the coming frame covers: fixed headless, measured and
  // capped in a window.
  virtual float FrameTime() = 0;
  // Shows the frame that has just run (nothing headless).
  virtual void Present(Engine& engine) = 0;
  // Gives the engine this backend's sound and vibration devices. Without
  // them the game runs silent and still; with them the mixer pulls samples
  // every frame, so clips end as they would on a speaker.
  virtual void AttachDevices(Engine& engine) = 0;
  // The game's frames last this long whatever the screen's rate, so that a
  // replay of a window's or a page's play (its taps at their frames) plays
  // the same; 0: each frame is FrameTime long (headless, fixed already).
  virtual float FixedStep() const { return 0; }

 private:
  friend bool StepFrame(Backend& backend, Engine& engine, const FrameFunction& frame);
  // Real time not yet run as frames of FixedStep. The first frame is owed
  // one step, so that the first picture shown (and the page's "started") is
  // the game's own and not the scene before its first update.
  double owed_ = -1;
};

// One frame through a backend: its touches, its frame time, the game's
// frame, the picture. False, with no frame run, once the backend has quit.
// With a fixed step, the real time that passed runs as as many whole steps
// (none on a fast screen's short frame, two after a slow one), each with
// the touches of its own poll.
bool StepFrame(Backend& backend, Engine& engine, const FrameFunction& frame);

}  // namespace gf
