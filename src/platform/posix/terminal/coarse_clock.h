// A clock for pacing the console: milliseconds on the monotonic clock's
// coarse reading, which the C library takes without a system call.
#pragma once

#include <stdint.h>
#include <time.h>

namespace posix {
inline int64_t CoarseMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}
}  // namespace posix
