// The screen side of the console: code page 437 characters drawn as UTF-8
// in ANSI colours on the terminal, or plain text on standard output when
// there is no terminal. Beside a terminal, standard output that is not
// that terminal (a file, a pipe) receives a plain record of every line.
// Output is gathered and written out at a flush, a key read, a keyboard
// poll and the end of the run. Standard output that cannot be written ends
// the run.
#pragma once

#include <stdint.h>

namespace posix {
// After the terminal has started: decides whether a record is kept.
void StartOutput();
// Draws one code at the cursor in the current colour, without checking
// for a break.
void DrawCode(uint8_t code);
void FlushOutput();
// After the terminal was handed back meanwhile (a stop): the colour is
// sent again, and the cursor's row is drawn again before anything else is
// (the shell has written meanwhile, and fg leaves the cursor on a fresh
// line). Async-signal-safe.
void ResendColour();
// Draws the cursor's row again from its first column, as it was drawn, if
// a stop lost it, and leaves the cursor where it stood in it.
void RedrawLostRow();
// Leaves the terminal in its own colours; async-signal-safe.
void WriteColourReset();
}  // namespace posix
