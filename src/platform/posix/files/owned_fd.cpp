/*
 * Closes the held descriptor before taking over its replacement.
 */
#include "platform/posix/files/owned_fd.h"

#include <errno.h>

#include "platform/posix/files/host_calls.h"

namespace posix {
void OwnedFd::Reset(int fd) {
  if (fd_ >= 0) {
    const int error = errno;
    hostCalls.close(fd_);
    errno = error;
  }
  // fd must not be the descriptor just closed.
  fd_ = fd;
}
}  // namespace posix
