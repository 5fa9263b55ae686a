// The terminal build's console in one object: the terminal and its mode,
// the screen drawn on it, the keyboard read from it, the screen as it
// stood at start, and the pipe a signal handler wakes a key read with.
// Start-up puts the terminal in raw mode (or takes plain standard input
// and output), and finds the video mode and the output style the terminal
// and the user ask for.
#pragma once

#include <stdint.h>

#include "platform/posix/terminal/console_input.h"
#include "platform/posix/terminal/console_output.h"
#include "platform/posix/terminal/screen_snapshot.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/wake_pipe.h"

namespace posix {
struct Console {
  // terminalFd: the terminal to use (taken over and closed at the end), or
  // -1 for none. Ctrl-C is the terminal's interrupt key when the keyboard
  // has been told what it does (ConsoleInput::OnCtrlC). keys: false for a
  // run that asks nothing and reads no key at all.
  void Start(int terminalFd, bool keys = true);
  // The BIOS equipment word: a colour adapter.
  static uint16_t EquipmentWord();

  Terminal terminal;
  WakePipe wake;
  ConsoleOutput output{terminal};
  ConsoleInput input{terminal, wake, output};
  ScreenSnapshot screen;
  // The video mode the program sees: 80 (3) or 40 (1) columns of colour
  // text, as wide as the terminal allows.
  uint8_t videoMode = 3;
};
}  // namespace posix
