/*
 * Asks the terminal through FIONREAD how many bytes it holds, without consuming them; a failed
 * open or query gives -1.
 */
#include "terminal_input.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace test_support {

int BytesWaiting(const std::string& tty) {
  const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  int waiting = -1;
  if (ioctl(fd, FIONREAD, &waiting) != 0) waiting = -1;
  close(fd);
  return waiting;
}

}  // namespace test_support
