/*
 * Holds a pipe that Wake makes readable and Drain empties again; while both ends are -1, before
 * Open or after it failed, these calls do nothing.
 */
#include "platform/posix/terminal/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace posix {
WakePipe::~WakePipe() {
  for (const int end : ends_) {
    if (end >= 0) close(end);
  }
}

void WakePipe::Open() {
  if (ends_[0] >= 0) return;
  // Without O_NONBLOCK, Wake would block on a full pipe and Drain on an empty one.
  if (pipe2(ends_, O_CLOEXEC | O_NONBLOCK) != 0) ends_[0] = ends_[1] = -1;
}

void WakePipe::Wake() const {
  const char wake = 1;
  if (ends_[1] >= 0 && write(ends_[1], &wake, 1) < 0) {
    // The pipe is full: a wake-up is already waiting.
  }
}

void WakePipe::Drain() const {
  char drained[64];
  while (ends_[0] >= 0 && read(ends_[0], drained, sizeof drained) > 0) {
  }
}
}  // namespace posix
