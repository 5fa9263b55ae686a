// The controlling terminal, or standard input and output when there is
// none (cron, CI, a detached process). In raw mode the terminal hands over
// every key as typed (Ctrl-C too): no echo, no line editing, no XON/XOFF,
// and output goes out untranslated. Only the quit and suspend keys act as
// signals.
#pragma once

#include <termios.h>

namespace posix {
// The controlling terminal, /dev/tty, opened for reading and writing; -1
// when the process has none.
int OpenControllingTerminal();

class Terminal {
 public:
  Terminal() = default;
  ~Terminal() { Close(); }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Takes over fd as the terminal and switches it to raw mode, remembering
  // its settings. When fd is -1 or no terminal, plain mode: standard output
  // and standard input.
  void Start(int fd);
  bool IsOpen() const { return fd_ >= 0; }
  int OutputFd() const;
  int InputFd() const;
  // Whether standard output is the controlling terminal itself (and not a
  // file, a pipe or another terminal).
  bool StandardOutputIsIt() const;
  // Columns of the terminal; 80 without one.
  int Columns() const;

  // Both are async-signal-safe: they only call tcsetattr.
  void RestoreMode() const;
  void EnterRawMode() const;
  // Puts the settings back and closes the terminal for good.
  void Close();

 private:
  int fd_ = -1;
  bool rawModeWanted_ = false;
  struct termios saved_ = {};
  struct termios raw_ = {};
};
}  // namespace posix
