// The screen side of the console: code page 437 characters drawn as UTF-8
// in ANSI colours on the terminal, or plain text on standard output when
// there is no terminal. Output is gathered and written out at a flush, a
// key read, a keyboard poll and the end of the run.
#pragma once

#include <stdint.h>

#include "platform/posix/ansi_colours.h"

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

// How everything from now on is drawn; forgets the colour the terminal
// was last sent. Without a terminal the output is plain whatever style
// says.
void StartOutput(const OutputStyle& style);
// Draws one code at the cursor in the current colour, without checking
// for a break.
void DrawCode(uint8_t code);
void FlushOutput();
// After the terminal was handed back meanwhile (a stop): the colour is
// sent again before the next character.
void ResendColour();
// Leaves the terminal in its own colours; async-signal-safe.
void WriteColourReset();
}  // namespace posix
