#include "platform/posix/terminal/wake_pipe.h"

#include <fcntl.h>
#include <unistd.h>

namespace posix {
namespace {
int wakePipe[2] = {-1, -1};
}  // namespace

void OpenWakePipe() {
  if (wakePipe[0] >= 0) return;
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe[0] = wakePipe[1] = -1;
  }
}

void WakeKeyRead() {
  const char wake = 1;
  if (wakePipe[1] >= 0 && write(wakePipe[1], &wake, 1) < 0) {
    // The pipe is full: a wake-up is already waiting.
  }
}

int WakeFd() { return wakePipe[0]; }

void DrainWake() {
  char drained[64];
  while (wakePipe[0] >= 0 && read(wakePipe[0], drained, sizeof drained) > 0) {
  }
}
}  // namespace posix
