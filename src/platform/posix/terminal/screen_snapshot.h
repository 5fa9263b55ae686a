// The screen as it stood when the program started, read once so the
// colour scheme can follow the user's real colours. The Linux console
// shows its screen through /dev/vcsaN (character and attribute pairs plus
// the cursor); other terminals cannot be read and give a blank screen,
// in 07h or in the colour their own colours stand for, with the cursor
// on row 1.
#pragma once

#include <stdint.h>

#include <string>

namespace posix {
// The vcsa device of the Linux console behind fd, or "" for any other
// terminal.
std::string VcsaPathFor(int terminalFd);
// Reads a vcsa image into rows of rowCells cells (80, or 40 in a
// 40-column mode); false, leaving the blank screen, when it cannot.
bool LoadScreenFromVcsa(const char* path, int rowCells);
// A blank screen in attr: where the command is not found, its colour is
// taken from the blank cells.
void PresentBlankScreen(uint8_t attr);
// Forgets what was loaded: the blank screen in 07h again.
void ForgetScreen();

// Row of the cursor, from 1.
uint8_t ScreenCursorRow();
// count bytes of display memory from offset: character, attribute, ...
void CopyDisplayMemory(uint16_t offset, uint8_t* dest, uint16_t count);
}  // namespace posix
