// Code page 437, the character set of the PC's text screen, and its
// Unicode equivalents: what a terminal shows for each screen byte.
#pragma once

#include <stdint.h>

// The Unicode character drawn for a screen byte. Codes below 32 are drawn
// as their glyphs (1 is a smiling face); 0 stands for a blank cell.
uint16_t CodePage437ToUnicode(uint8_t code);
// The screen byte for a Unicode character; false when code page 437 has
// none. ASCII maps to itself.
bool UnicodeToCodePage437(uint32_t unicode, uint8_t* code);
// Encodes one screen byte as UTF-8 into out (up to 3 bytes); the length.
int CodePage437ToUtf8(uint8_t code, char* out);
