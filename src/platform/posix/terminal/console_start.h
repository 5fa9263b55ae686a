// Start-up of the console: the terminal in raw mode (or plain standard
// input and output), the keyboard, the video mode, the output style the
// terminal and the user ask for, and the screen as it stood before the
// program printed anything.
#pragma once

#include <stdint.h>

namespace posix {
// terminalFd: the terminal to use (taken over and closed at the end), or
// -1 for none.
void StartConsole(int terminalFd);
// The video mode the program sees: 80 or 40 columns of colour text, as
// wide as the terminal allows.
uint8_t VideoMode();
// The BIOS equipment word: a colour adapter.
uint16_t EquipmentWord();
}  // namespace posix
