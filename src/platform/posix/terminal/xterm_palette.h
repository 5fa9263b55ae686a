// xterm's default sixteen colours, and the contrast of two colours as
// WCAG measures it: what the terminal back-end judges readability by.
#pragma once

#include <stdint.h>

namespace posix {
struct Rgb {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

// The colour xterm shows by default for a PC colour (0-15, PC order:
// 1 blue, 4 red, 8 dark grey, 15 white).
Rgb XtermColour(uint8_t pcColour);
// The PC colour among 0 to count - 1 whose xterm colour lies nearest to
// colour (straight distance in RGB).
uint8_t NearestPcColour(Rgb colour, uint8_t count);
// WCAG contrast ratio, from 1 (equal) to 21 (black and white).
double ContrastRatio(Rgb first, Rgb second);
}  // namespace posix
