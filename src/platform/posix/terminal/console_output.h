// The screen side of the console: code page 437 characters drawn as UTF-8
// in ANSI colours on the terminal, or plain text on standard output when
// there is no terminal. Beside a terminal, standard output that is not
// that terminal (a file, a pipe) receives a plain record of every line.
// Output is gathered and written out at a flush, a key read, a keyboard
// poll and the end of the run. Standard output that cannot be written ends
// the run.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "platform/posix/terminal/ansi_colours.h"

namespace posix {
struct OutputStyle {
  // Lines of text only, as written to a file: for a terminal not known to
  // speak ANSI (then ended with a carriage return and line feed each).
  bool plain = false;
  bool colours = true;  // colour sequences may be written
  // Glyphs as UTF-8; otherwise the marks >> and << as > and <.
  bool utf8 = true;
  ColourMapping mapping;
};

// What a failed write to standard output does, given its errno: the run
// cannot go on without the record or the dialogue it cuts short.
void OnStandardOutputFailure(void (*action)(int error));
// After the terminal has started: how everything from now on is drawn
// (without a terminal the output is plain whatever style says), and
// whether a record is kept. Forgets the colour the terminal was last sent.
void StartOutput(const OutputStyle& style);
// Draws one code at the cursor in the current colour, without checking
// for a break.
void DrawCode(uint8_t code);
void DrawCodes(const uint8_t* codes, size_t count);
// The colour later drawing and clearing use.
void SetTextColour(uint8_t attr);
// Blanks the cursor's row from the cursor on, in the current colour.
void ClearRestOfRow();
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
