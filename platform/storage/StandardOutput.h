// A program's standard output is one of its writes: output that could not be
// written (a full disk, a device that takes nothing) is an error, not success.
#pragma once

namespace gf {

class StandardOutput {
 public:
  // Flushes standard output. When any of it could not be written and
  // `status` tells no failure (which the program has said already), says so
  // after the program's name and returns 2; otherwise returns `status`.
  static int Finish(const char* program, int status);
};

}  // namespace gf
