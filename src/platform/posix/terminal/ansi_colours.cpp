/*
 * Builds one complete colour sequence from a PC attribute byte: foreground in bits 0-3, background
 * in bits 4-6, blink in bit 7. The mapping decides which colours are left out, so that after the
 * reset the terminal's own show through.
 */
#include "platform/posix/terminal/ansi_colours.h"

#include "platform/posix/terminal/escape_sequences.h"

namespace posix {
namespace {
// The PC numbers its colours blue = bit 0, red = bit 2; ANSI the other way.
constexpr uint8_t kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr uint8_t kIntensity = 8;

// Writes one or two digits, so number must lie in 0 to 99.
int AppendNumber(char* out, int length, int number) {
  out[length++] = ';';
  if (number >= 10) out[length++] = static_cast<char>('0' + number / 10);
  out[length++] = static_cast<char>('0' + number % 10);
  return length;
}

bool ShownAsDefaultForeground(uint8_t foreground,
                              const ColourMapping& mapping) {
  const bool ownColour = (foreground & 7) == (mapping.defaultForeground & 7);
  const bool faint = ((mapping.faintForegrounds >> foreground) & 1) != 0;
  return ownColour || faint;
}
}  // namespace

int AttributeSequence(uint8_t attr, char* out, const ColourMapping& mapping) {
  // With the default mapping, 0x1E splits into foreground 14 and background 1, giving
  // kBrightForeground + 3 and kBackground + 4; 0x07 adds no number at all, and 0x0F only kBold.
  const uint8_t foreground = attr & 0x0F;
  const uint8_t background = (attr >> 4) & 0x07;
  const bool blink = (attr & 0x80) != 0;
  int length = 0;
  for (const char c : escape::kColourIntroducer) {
    // A closing zero byte of the introducer is not part of the sequence.
    if (c != '\0') out[length++] = c;
  }
  const bool defaultBackground = background == mapping.defaultBackground;
  if (defaultBackground && ShownAsDefaultForeground(foreground, mapping)) {
    if (foreground & kIntensity) {
      length = AppendNumber(out, length, escape::kBold);
    }
  } else {
    const int base = foreground < kIntensity ? escape::kForeground
                                             : escape::kBrightForeground;
    length = AppendNumber(out, length, base + kAnsiColour[foreground & 7]);
  }
  if (!defaultBackground) {
    length = AppendNumber(out, length,
                          escape::kBackground + kAnsiColour[background]);
  }
  if (blink) length = AppendNumber(out, length, escape::kBlink);
  out[length++] = escape::kColourFinal;
  return length;
}
}  // namespace posix
