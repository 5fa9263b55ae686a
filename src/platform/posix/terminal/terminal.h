// The controlling terminal, or standard input and output when there is
// none (cron, CI, a detached process). In raw mode the terminal hands over
// every key as typed (Ctrl-C too): no echo, no line editing, no XON/XOFF,
// and output goes out untranslated. Only the quit and suspend keys act as
// signals.
#pragma once

namespace posix {
// The controlling terminal, /dev/tty, opened for reading and writing; -1
// when the process has none.
int OpenControllingTerminal();
// Takes over fd as the terminal and switches it to raw mode, remembering
// its settings. When fd is -1 or no terminal, plain mode: standard output
// and standard input.
void StartTerminal(int fd);
bool HasTerminal();
int OutputFd();
int InputFd();
// Whether standard output is the controlling terminal itself (and not a
// file, a pipe or another terminal).
bool StandardOutputIsTheTerminal();
// Columns of the terminal; 80 without one.
int TerminalColumns();

// Both are async-signal-safe: they only call tcsetattr.
void RestoreTerminalMode();
void EnterRawMode();
// Puts the settings back and closes the terminal for good.
void CloseTerminal();
}  // namespace posix
