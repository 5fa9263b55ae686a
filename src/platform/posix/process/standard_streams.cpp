#include "platform/posix/process/standard_streams.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <initializer_list>

namespace posix {
void HoldClosedStandardStreams() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free number: this one, as those below it are open.
    const int held =
        open("/dev/null", (stream == STDIN_FILENO ? O_WRONLY : O_RDONLY));
    if (held >= 0 && held != stream) close(held);
  }
}
}  // namespace posix
