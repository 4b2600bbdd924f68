/*
 * Points the process's standard error at /dev/null while the object lives, then puts it back.
 */
#include "platform/backends/sdl/QuietStderr.h"

#include <cstdio>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#define GRAINFALL_QUIET_STDERR 1
#endif

namespace gf {

#ifdef GRAINFALL_QUIET_STDERR

QuietStderr::QuietStderr() {
  // Text buffered earlier must still reach the real standard error.
  std::fflush(stderr);
  const int nothing = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nothing < 0) return;
  saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ >= 0 && dup2(nothing, STDERR_FILENO) < 0) {
    close(saved_);
    // Tells the destructor that there is nothing to restore.
    saved_ = -1;
  }
  close(nothing);
}

QuietStderr::~QuietStderr() {
  if (saved_ < 0) return;
  // Flushed before restoring, so leftover text goes to /dev/null.
  std::fflush(stderr);
  dup2(saved_, STDERR_FILENO);
  close(saved_);
}

#else

// Elsewhere the libraries SDL stands on do not print to standard error.
QuietStderr::QuietStderr() = default;
QuietStderr::~QuietStderr() = default;

#endif

}  // namespace gf
