/*
 * Turns a failed flush of standard output into status 2 with a message on standard error.
 */
#include "platform/storage/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace gf {

int StandardOutput::Finish(const char* program, int status) {
  // Cleared so that an earlier call's error is not reported as the reason.
  errno = 0;
  std::cout.flush();
  const bool flushed = std::fflush(stdout) == 0;
  const int reason = errno;
  if (status != 0 || (flushed && std::cout && !std::ferror(stdout))) return status;
  std::cerr << program << ": cannot write the standard output";
  if (reason != 0) std::cerr << ": " << std::strerror(reason);
  std::cerr << '\n';
  return 2;
}

}  // namespace gf
