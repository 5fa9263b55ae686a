#include "platform/shared/letter_case.h"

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
