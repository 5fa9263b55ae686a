// PC text attributes as ANSI colour sequences (SGR).
#pragma once

#include <stdint.h>

namespace posix {
// Longest sequence AttributeSequence writes.
constexpr int kMaxAttributeSequence = 16;

// How the PC's colours are shown on one terminal. The terminal's own
// colours stand in for the PC colours that the user's command line is
// taken to stand in, so the dialogue follows the user's theme.
struct ColourMapping {
  // The PC background shown as the terminal's own background.
  uint8_t defaultBackground = 0;
  // On that background this PC foreground, in either intensity, is shown
  // in the terminal's default foreground: plain, or bold when bright.
  uint8_t defaultForeground = 7;
  // Bit n set: PC foreground n on the default background is shown the
  // same way, because the palette colour would be too faint there.
  uint16_t faintForegrounds = 0;
};

// Writes the sequence that shows attr and returns its length. It starts
// from a reset, so nothing of an earlier colour lingers. The default
// mapping suits a terminal whose colours are not known: PC background 0
// is the terminal's own background, foreground 7 its default foreground
// and 15 the bold form of it; on other backgrounds they are white and
// bright white.
int AttributeSequence(uint8_t attr, char* out,
                      const ColourMapping& mapping = ColourMapping());
}  // namespace posix
