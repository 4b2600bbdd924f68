// A seeded random player for soak runs: it looks at the game as the driver
// does and plays only lines that can be carried out (taps on cells, drags,
// pinches, every button on screen, slider moves, loads, waits), writing each
// line it plays, so that whatever it finds replays with `grainfall --headless`.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace gf {

class Driver;
class Game;

class RandomPlayer {
 public:
  RandomPlayer(Game& game, Driver& driver, uint64_t seed);

  // Plays until at least `frames` frames have run. False, with `error`, when a
  // line could not be carried out; every line played goes to `script`.
  bool Play(long frames, std::ostream& script, std::string& error);

 private:
  bool Run(const std::string& line);
  bool Frames(int count);
  void TapCell();
  void Press();
  void Slide();
  void Drag();
  void Pinch();
  void Tap();
  void Load();
  Vec2 AnyPoint();
  std::string Point(Vec2 p) const;

  Game& game_;
  Driver& driver_;
  Random random_;
  std::ostream* script_ = nullptr;
  std::string error_;
  long lines_ = 0;
};

}  // namespace gf
