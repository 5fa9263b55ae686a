#include "platform/posix/terminal/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace posix {
namespace {
constexpr int kStandardColumns = 80;

struct termios RawFrom(const struct termios& found) {
  struct termios raw = found;
  raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                   IXON | IXOFF | IXANY);
  raw.c_oflag &= ~OPOST;
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | IEXTEN);
  // The terminal's quit and suspend keys (Ctrl-\ and Ctrl-Z) keep raising
  // their signals the moment they are typed, whatever keys wait unread:
  // Ctrl-\ is Ctrl-Break, Ctrl-Z stops the program. Ctrl-C stays a key.
  // As for any program, the terminal then drops the keys not yet read, so
  // none of them reaches the shell that takes over after a stop.
  raw.c_lflag |= ISIG;
  raw.c_lflag &= ~NOFLSH;
  raw.c_cc[VINTR] = _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}
}  // namespace

int OpenControllingTerminal() {
  return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

void Terminal::Start(int fd) {
  if (fd < 0) return;
  if (tcgetattr(fd, &saved_) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
  raw_ = RawFrom(saved_);
  rawModeWanted_ = true;
  EnterRawMode();
}

int Terminal::OutputFd() const { return IsOpen() ? fd_ : STDOUT_FILENO; }
int Terminal::InputFd() const { return IsOpen() ? fd_ : STDIN_FILENO; }

bool Terminal::StandardOutputIsIt() const {
  // Only the controlling terminal answers with its foreground group.
  return IsOpen() && tcgetpgrp(STDOUT_FILENO) != -1;
}

int Terminal::Columns() const {
  struct winsize size;
  if (IsOpen() && ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col != 0) {
    return size.ws_col;
  }
  return kStandardColumns;
}

void Terminal::RestoreMode() const {
  if (rawModeWanted_) tcsetattr(fd_, TCSADRAIN, &saved_);
}

void Terminal::EnterRawMode() const {
  if (rawModeWanted_) tcsetattr(fd_, TCSADRAIN, &raw_);
}

void Terminal::Close() {
  RestoreMode();
  rawModeWanted_ = false;
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}
}  // namespace posix
