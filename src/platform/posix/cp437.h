// Code page 437, the PC's character set, and its Unicode glyphs: the
// terminal shows every byte the program writes as UTF-8.
#pragma once

#include <stdint.h>

namespace posix {
// The Unicode character the PC draws for code.
uint32_t Cp437Glyph(uint8_t code);
// The code page 437 byte for a typed Unicode character: ASCII as itself,
// others through the upper half of the table; -1 where there is none.
int Cp437FromUnicode(uint32_t codePoint);
// Writes codePoint (below 10000h) as UTF-8; returns the byte count (1-3).
int EncodeUtf8(uint32_t codePoint, char* out);
}  // namespace posix
