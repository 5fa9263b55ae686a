// Code page 437 case mapping and small text builders.
#pragma once

#include <stdint.h>

#include "platform/shared/letter_case.h"
#include "text/counted_string.h"

void UpCaseChars(uint8_t* chars, TextSize count);
void LowCaseChars(uint8_t* chars, TextSize count);

// The text, case-mapped; the caller's text stays as it was.
template <TextSize Capacity>
Text UpCaseString(const CountedString<Capacity>& source) {
  Text result;
  StoreText(result, source);
  UpCaseChars(result.chars, result.length);
  return result;
}

template <TextSize Capacity>
Text LowCaseString(const CountedString<Capacity>& source) {
  Text result;
  StoreText(result, source);
  LowCaseChars(result.chars, result.length);
  return result;
}

// count copies of c; empty for a count of 0 or less. A count above 255
// gives 255 characters, as many as a text holds.
Text RepeatChar(uint8_t c, int16_t count);

// Cells on a text-mode screen row: character byte, then attribute byte.
constexpr uint8_t kScreenRowCells = 80;

// The 80 character bytes of a row of display memory (160 bytes), as they
// stand: blanks, NULs and control codes included.
template <TextSize Capacity>
void ScreenRowText(const uint8_t* row, CountedString<Capacity>& destination) {
  static_assert(Capacity >= kScreenRowCells, "a screen row has 80 cells");
  destination.length = kScreenRowCells;
  for (uint8_t i = 0; i < kScreenRowCells; ++i) {
    destination.chars[i] = row[2 * i];
  }
}

// The characters before the first NUL, at most maxCount of them.
Text AsciizToString(const char* text, uint8_t maxCount);
