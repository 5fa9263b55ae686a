#include "platform/posix/terminal/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace posix {
namespace {
constexpr int kStandardColumns = 80;

int terminalFd = -1;
bool rawModeWanted = false;
struct termios savedSettings;
struct termios rawSettings;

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

void StartTerminal(int fd) {
  if (fd < 0) return;
  if (tcgetattr(fd, &savedSettings) != 0) {
    close(fd);
    return;
  }
  terminalFd = fd;
  rawSettings = RawFrom(savedSettings);
  rawModeWanted = true;
  EnterRawMode();
}

bool HasTerminal() { return terminalFd >= 0; }
int OutputFd() { return HasTerminal() ? terminalFd : STDOUT_FILENO; }
int InputFd() { return HasTerminal() ? terminalFd : STDIN_FILENO; }

bool StandardOutputIsTheTerminal() {
  // Only the controlling terminal answers with its foreground group.
  return HasTerminal() && tcgetpgrp(STDOUT_FILENO) != -1;
}

int TerminalColumns() {
  struct winsize size;
  if (HasTerminal() && ioctl(terminalFd, TIOCGWINSZ, &size) == 0 &&
      size.ws_col != 0) {
    return size.ws_col;
  }
  return kStandardColumns;
}

void RestoreTerminalMode() {
  if (rawModeWanted) tcsetattr(terminalFd, TCSADRAIN, &savedSettings);
}

void EnterRawMode() {
  if (rawModeWanted) tcsetattr(terminalFd, TCSADRAIN, &rawSettings);
}

void CloseTerminal() {
  RestoreTerminalMode();
  rawModeWanted = false;
  if (terminalFd >= 0) close(terminalFd);
  terminalFd = -1;
}
}  // namespace posix
