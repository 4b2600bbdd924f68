// Holds standard error shut while SDL probes for a display or a sound
// device: the libraries it tries on the way (a sound system's, a display
// protocol's) print their own failures there, and the game says in one line
// of its own what it found instead.
#pragma once

namespace gf {

class QuietStderr final {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;  // standard error as it was, while shut
};

}  // namespace gf
