// Code page 437, the character set of the PC's text screen, and its
// Unicode equivalents: what a terminal shows for each screen byte.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string_view>

// The screen byte for a Unicode character; false when code page 437 has
// none. ASCII maps to itself.
bool UnicodeToCodePage437(uint32_t unicode, uint8_t* code);
// Encodes one screen byte as UTF-8 into out (up to 3 bytes); the length.
int CodePage437ToUtf8(uint8_t code, char* out);

// Text from the host (names, arguments, keys) comes as UTF-8. These are the
// one reading of it every back-end and harness uses.

// How many bytes the UTF-8 character a lead byte starts has; 0 when the
// byte starts none.
size_t Utf8Length(uint8_t lead);
// The UTF-8 character at text[at]: its length in bytes, with its code
// point; 0 when the bytes there are no valid UTF-8 (a byte that starts no
// character, one cut short or with a wrong continuation byte, an overlong
// form, a surrogate).
size_t DecodeUtf8(std::string_view text, size_t at, uint32_t& codePoint);
// The screen byte a host character stands for: ASCII for itself, another
// character only for a byte of 128 or above. The glyphs code page 437 has
// for control codes (the smiling face, the house) are no host character:
// on the host those bytes are control codes.
bool HostCharacterToCodePage437(uint32_t codePoint, uint8_t* code);

// One character of host text, as every reading of host text takes it.
struct HostCharacter {
  size_t length;       // in bytes: 1 for a byte that starts no character
  bool utf8;           // false: a byte that is no UTF-8, in codePoint
  uint32_t codePoint;  // the character, or the stray byte
  bool shown;          // code page 437 has a byte for it: code
  uint8_t code;
};
// The character at text[at] (at < text.size()).
HostCharacter ReadHostCharacter(std::string_view text, size_t at);
