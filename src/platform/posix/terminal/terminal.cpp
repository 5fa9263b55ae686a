#include "platform/posix/terminal/terminal.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace posix {
namespace {
constexpr int kStandardColumns = 80;

// The input modes the keyboard needs: every byte as typed (no stripped
// eighth bit, Enter as a carriage return), Ctrl-S and Ctrl-Q as keys, no
// echo and no line editing.
constexpr tcflag_t kInputOff = ISTRIP | INLCR | IGNCR | ICRNL | IXON;
constexpr tcflag_t kLocalOff = ECHO | ECHONL | ICANON | IEXTEN | NOFLSH;
// The terminal's interrupt, quit and suspend keys (Ctrl-C, Ctrl-\ and
// Ctrl-Z) keep raising their signals the moment they are typed, whatever
// keys wait unread: Ctrl-C and Ctrl-\ end the run as Ctrl-Break does,
// Ctrl-Z stops the program. As for any program, the terminal then drops
// the keys not yet read (NOFLSH off), so none of them reaches the shell
// that takes over after a stop.
constexpr tcflag_t kLocalOn = ISIG;
constexpr cc_t kCtrlC = 3;

struct termios RawFrom(const struct termios& found, bool ctrlCInterrupts) {
  struct termios raw = found;
  raw.c_iflag &= ~kInputOff;
  raw.c_lflag &= ~kLocalOff;
  raw.c_lflag |= kLocalOn;
  raw.c_cc[VINTR] = ctrlCInterrupts ? kCtrlC : _POSIX_VDISABLE;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

bool SameModes(const struct termios& a, const struct termios& b) {
  if (a.c_iflag != b.c_iflag || a.c_oflag != b.c_oflag ||
      a.c_cflag != b.c_cflag || a.c_lflag != b.c_lflag) {
    return false;
  }
  for (int i = 0; i < NCCS; ++i) {
    if (a.c_cc[i] != b.c_cc[i]) return false;
  }
  return true;
}
}  // namespace

int OpenControllingTerminal() {
  return open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
}

void Terminal::Start(int fd, bool ctrlCInterrupts) {
  if (fd < 0) return;
  struct termios settings;
  if (tcgetattr(fd, &settings) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
  ctrlCInterrupts_ = ctrlCInterrupts;
  rawModeWanted_ = true;
  EnterRawMode();
}

int Terminal::OutputFd() const { return IsOpen() ? fd_ : STDOUT_FILENO; }
int Terminal::InputFd() const { return IsOpen() ? fd_ : STDIN_FILENO; }

bool StandardOutputIsTerminal() {
  // Only the controlling terminal answers with its foreground group.
  return tcgetpgrp(STDOUT_FILENO) != -1;
}

bool Terminal::StandardOutputIsIt() const {
  return IsOpen() && StandardOutputIsTerminal();
}

int Terminal::Columns() const {
  struct winsize size;
  if (IsOpen() && ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col != 0) {
    return size.ws_col;
  }
  return kStandardColumns;
}

bool Terminal::LineFeedReturns() const {
  return (found_.c_oflag & OPOST) != 0 && (found_.c_oflag & ONLCR) != 0;
}

// One thread at a time changes the modes. While a thread holds the lock,
// every signal whose handler may take it waits, so no handler ever spins
// on a lock the thread it interrupted holds; a fault cannot wait, and its
// handler, finding the lock its own thread's, goes ahead without it (the
// process ends right after).
class Terminal::ModeLock {
 public:
  explicit ModeLock(Terminal& terminal) : terminal_(terminal) {
    sigset_t waiting;
    sigfillset(&waiting);
    for (const int fault :
         {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS, SIGABRT}) {
      sigdelset(&waiting, fault);
    }
    pthread_sigmask(SIG_BLOCK, &waiting, &saved_);
    const pid_t self = gettid();
    if (terminal_.modeLockHolder_ == self) return;
    while (terminal_.modeLock_.test_and_set(std::memory_order_acquire)) {
    }
    terminal_.modeLockHolder_ = self;
    held_ = true;
  }
  ~ModeLock() {
    if (held_) {
      terminal_.modeLockHolder_ = 0;
      terminal_.modeLock_.clear(std::memory_order_release);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  ModeLock(const ModeLock&) = delete;
  ModeLock& operator=(const ModeLock&) = delete;

 private:
  Terminal& terminal_;
  sigset_t saved_;
  bool held_ = false;
};

void Terminal::RestoreMode() {
  const ModeLock lock(*this);
  struct termios now;
  // Modes another program set since (a pager on the same terminal) are
  // that program's to put back.
  if (rawModeWanted_ && tcgetattr(fd_, &now) == 0 && SameModes(now, raw_)) {
    tcsetattr(fd_, TCSANOW, &found_);
  }
}

void Terminal::EnterRawMode() {
  const ModeLock lock(*this);
  struct termios now;
  // Still in raw mode is a continue that followed no stop: the modes found
  // at first are the ones to go back to.
  if (rawModeWanted_ && tcgetattr(fd_, &now) == 0 &&
      !(foundKnown_ && SameModes(now, raw_))) {
    found_ = now;
    foundKnown_ = true;
    const struct termios raw = RawFrom(found_, ctrlCInterrupts_);
    tcsetattr(fd_, TCSANOW, &raw);
    // As the terminal reports it, to be recognised later.
    if (tcgetattr(fd_, &raw_) != 0) raw_ = raw;
  }
}

void Terminal::Close() {
  RestoreMode();
  {
    const ModeLock lock(*this);
    rawModeWanted_ = false;
  }
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}
}  // namespace posix
