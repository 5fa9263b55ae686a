/*
 * Maps letters in place and builds texts whose length never passes 255 characters.
 */
#include "text/text_helpers.h"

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
  // Clamped before narrowing: a count of 300 gives 255, where the cast alone would give 44.
  result.length = count > 255 ? 255 : static_cast<uint8_t>(count);
  for (uint8_t i = 0; i < result.length; ++i) result.chars[i] = c;
  return result;
}

Text AsciizToString(const char* text, uint8_t maxCount) {
  Text result;
  result.length = 0;
  // The limit is tested first, so text[maxCount] is never read.
  while (result.length < maxCount && text[result.length] != '\0') {
    result.chars[result.length] = static_cast<uint8_t>(text[result.length]);
    ++result.length;
  }
  return result;
}
