// The controlling terminal, or standard input and output when there is
// none (cron, CI, a detached process). In raw mode the terminal hands over
// every key as typed: no echo, no line editing, no XON/XOFF, no carriage
// return turned into a line feed. Only the input modes that needs are
// changed; output goes out as the terminal's own settings have it. Only
// the interrupt (Ctrl-C), quit and suspend keys act as signals.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <atomic>

namespace posix {
// The controlling terminal, /dev/tty, opened for reading and writing; -1
// when the process has none.
int OpenControllingTerminal();
// Whether standard output is the controlling terminal itself (and not a
// file, a pipe or another terminal).
bool StandardOutputIsTerminal();

class Terminal {
 public:
  Terminal() = default;
  ~Terminal() { Close(); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes over fd as the terminal and switches it to raw mode. When fd is
  // -1 or no terminal, plain mode: standard output and standard input.
  // ctrlCInterrupts: Ctrl-C raises SIGINT; otherwise it is a key.
  void Start(int fd, bool ctrlCInterrupts);
  bool IsOpen() const { return fd_ >= 0; }
  int OutputFd() const;
  int InputFd() const;
  // Whether standard output is the controlling terminal itself (and not a
  // file, a pipe or another terminal).
  bool StandardOutputIsIt() const;
  // Columns of the terminal; 80 without one.
  int Columns() const;
  // Whether the terminal's output processing makes a line feed a new line
  // (carriage return included), as it was found at start.
  bool LineFeedReturns() const;

  // Both are async-signal-safe, and each waits while the other runs on
  // another thread; a signal handler never waits for the thread it
  // interrupted (see ModeLock). Raw mode is made from the modes found now;
  // they are
  // put back only while the terminal still has the modes raw mode set:
  // once another program on the same terminal (a pager the output goes
  // to) has set its own, they are that program's to put back.
  void RestoreMode();
  void EnterRawMode();
  // Puts the settings back and closes the terminal for good.
  void Close();

 private:
  class ModeLock;

  int fd_ = -1;
  bool ctrlCInterrupts_ = false;
  bool rawModeWanted_ = false;
  struct termios found_ = {};  // when raw mode was last entered
  bool foundKnown_ = false;
  struct termios raw_ = {};
  std::atomic_flag modeLock_ = ATOMIC_FLAG_INIT;
  std::atomic<pid_t> modeLockHolder_{0};  // the thread's id; 0 for none
};
}  // namespace posix
