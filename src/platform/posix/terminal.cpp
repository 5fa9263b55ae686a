/*
 * Holds the one terminal the program draws on and reads from, with its settings as found and a raw
 * copy of them. StartTerminal must succeed before the mode switches do anything; until then input
 * and output fall back to the standard descriptors.
 */
#include "platform/posix/terminal.h"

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
  // Without ISIG a typed Ctrl-C arrives as a byte instead of raising SIGINT; without ICANON input
  // comes as it is typed, not line by line.
  raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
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
  // A valid descriptor passed in is owned from here on, so one that is no terminal is closed.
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
  // The settings go back while the descriptor is still open.
  RestoreTerminalMode();
  rawModeWanted = false;
  if (terminalFd >= 0) close(terminalFd);
  terminalFd = -1;
}
}  // namespace posix
