/*
 * Checks how a PC attribute byte becomes an ANSI colour sequence: the low four bits are the
 * foreground, the next three the background, and bit 7 blinks. Two tables of bytes and expected
 * sequences go through SequenceFor, first with the default mapping, then with one for a light
 * terminal. Each sequence starts with a reset (0), so it does not depend on the one before.
 */
#include "platform/posix/terminal/ansi_colours.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// The returned length, not a closing zero, says where the sequence in the buffer ends.
std::string SequenceFor(uint8_t attr, const posix::ColourMapping& mapping =
                                          posix::ColourMapping()) {
  char out[posix::kMaxAttributeSequence];
  return std::string(
      out, static_cast<size_t>(posix::AttributeSequence(attr, out, mapping)));
}

TEST(AnsiColours, PcColourOrderBecomesAnsiOrder) {
  struct Case {
    uint8_t attr;
    const char* sequence;
    const char* why;
  };
  // PC and ANSI swap the bits for red and blue. 0x4E is background 4, ANSI 1, so 41; foreground 14
  // is 6 plus bright, ANSI 3, so 93.
  const Case cases[] = {
      {0x07, "\x1b[0m", "grey on black: the terminal's own colours"},
      {0x0F, "\x1b[0;1m", "white on black: the default foreground, bold"},
      {0x1F, "\x1b[0;97;44m", "white on blue: PC blue is ANSI 4"},
      {0x4E, "\x1b[0;93;41m", "yellow on red: PC red is ANSI 1"},
      {0x17, "\x1b[0;37;44m", "grey on a colour is grey, not the default"},
      {0x70, "\x1b[0;30;47m", "black on grey"},
      {0x0C, "\x1b[0;91m", "bright red: bright codes for 8 to 15"},
      {0x08, "\x1b[0;90m", "dark grey is the bright form of black"},
      {0x03, "\x1b[0;36m", "cyan: PC 3 is ANSI 6"},
      {0x06, "\x1b[0;33m", "brown: PC 6 is ANSI 3"},
      {0x9F, "\x1b[0;97;44;5m", "bit 7 blinks"},
      {0x87, "\x1b[0;5m", "blinking default colours"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SequenceFor(c.attr), c.sequence) << c.why;
  }
}

// A light terminal: black on grey stands for its own colours, and cyan
// and light red are too faint on its background.
TEST(AnsiColours, ALightTerminalShowsItsOwnColoursForTheUsersPcColours) {
  posix::ColourMapping light;
  light.defaultBackground = 7;
  light.defaultForeground = 0;
  // One bit for each PC foreground, here 3 and 12. A faint one becomes the default, bold if it was
  // bright, as 0x7C shows.
  light.faintForegrounds = (1 << 3) | (1 << 12);
  struct Case {
    uint8_t attr;
    const char* sequence;
    const char* why;
  };
  const Case cases[] = {
      {0x70, "\x1b[0m", "black on grey: the terminal's own colours"},
      {0x78, "\x1b[0;1m", "dark grey: the default foreground, bold"},
      {0x71, "\x1b[0;34m", "blue reads on the background: kept"},
      {0x73, "\x1b[0m", "cyan is too faint: the default foreground"},
      {0x7C, "\x1b[0;1m", "light red is too faint: bold default"},
      {0x07, "\x1b[0;37;40m", "grey on black is no longer the default"},
      {0x13, "\x1b[0;36;44m", "on another background no colour is faint"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SequenceFor(c.attr, light), c.sequence) << c.why;
  }
}
}  // namespace
