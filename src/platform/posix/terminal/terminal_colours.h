// The terminal's own foreground and background, as it reports them, seen
// as PC colours: the colour the user's command line is taken to stand in,
// and how the PC colours are then shown.
#pragma once

#include <stdint.h>

#include "platform/posix/terminal/ansi_colours.h"
#include "platform/posix/terminal/xterm_palette.h"

namespace posix {
// Contrast below which a palette colour counts as too faint to read on
// the terminal's background.
constexpr double kReadableContrast = 4.5;

struct TerminalColours {
  Rgb foreground;
  Rgb background;
};

// Black or white, whichever reads better on background: the foreground
// assumed for a terminal that reports only its background.
Rgb ReadableOn(Rgb background);

// The nearest PC colours on xterm's palette: the foreground among all
// sixteen, the background among the eight a PC background can be (the
// attribute's top bit makes text blink).
uint8_t PromptAttrFor(const TerminalColours& colours);

// The terminal's own colours stand in for the prompt's PC colours, and
// every palette colour below kReadableContrast against the terminal's
// background is shown in the default foreground instead.
ColourMapping MappingFor(const TerminalColours& colours);
}  // namespace posix
