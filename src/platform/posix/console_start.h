// Start-up of the console: the terminal in raw mode (or plain standard
// input and output), the keyboard, the video mode and the screen as it
// stood before the program printed anything.
#pragma once

namespace posix {
void StartConsole();
}  // namespace posix
