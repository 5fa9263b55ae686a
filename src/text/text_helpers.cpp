#include "text/text_helpers.h"

namespace {
// The accented letters of code page 437 that exist in both cases.
struct CasePair {
  uint8_t lower;
  uint8_t upper;
};
constexpr CasePair kAccentedPairs[] = {
    {0x81, 0x9A},  // u diaeresis
    {0x82, 0x90},  // e acute
    {0x84, 0x8E},  // a diaeresis
    {0x86, 0x8F},  // a ring
    {0x87, 0x80},  // c cedilla
    {0x91, 0x92},  // ae ligature
    {0x94, 0x99},  // o diaeresis
    {0xA4, 0xA5},  // n tilde
};
}  // namespace

uint8_t UpCaseChar(uint8_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - ('a' - 'A'));
  if (c < 0x80) return c;  // every other ASCII code passes at once
  for (const CasePair& pair : kAccentedPairs) {
    if (pair.lower == c) return pair.upper;
  }
  return c;
}

uint8_t LowCaseChar(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + ('a' - 'A'));
  if (c < 0x80) return c;
  for (const CasePair& pair : kAccentedPairs) {
    if (pair.upper == c) return pair.lower;
  }
  return c;
}

void UpCaseChars(uint8_t* chars, TextSize count) {
  for (TextSize i = 0; i < count; ++i) chars[i] = UpCaseChar(chars[i]);
}

void LowCaseChars(uint8_t* chars, TextSize count) {
  for (TextSize i = 0; i < count; ++i) chars[i] = LowCaseChar(chars[i]);
}

Text RepeatChar(uint8_t c, int16_t count) {
  Text result;
  result.length = 0;
  if (count <= 0) return result;
  result.length = count > 255 ? 255 : static_cast<uint8_t>(count);
  for (uint8_t i = 0; i < result.length; ++i) result.chars[i] = c;
  return result;
}

Text AsciizToString(const char* text, uint8_t maxCount) {
  Text result;
  result.length = 0;
  while (result.length < maxCount && text[result.length] != '\0') {
    result.chars[result.length] = static_cast<uint8_t>(text[result.length]);
    ++result.length;
  }
  return result;
}
