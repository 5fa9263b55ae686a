/*
 * Splits the command tail afresh on every call: both public functions go through FindWord, which
 * scans from the first character, so no word list is kept between calls.
 */
#include "control/command_tail.h"

#include "platform/backend.h"

namespace {
bool IsSeparator(uint8_t c) { return c <= ' '; }

// Start of word n (from 1) and its length; length 0 beyond the last word.
uint8_t FindWord(uint8_t n, const uint8_t** start) {
  const uint8_t* text = nullptr;
  uint8_t length = ReadCommandTail(&text);
  if (length > kCommandTailCapacity) length = kCommandTailCapacity;
  uint8_t i = 0;
  // For the tail " /b x", word 2 begins at offset 4 and has length 1.
  for (uint8_t word = 1;; ++word) {
    while (i < length && IsSeparator(text[i])) ++i;
    if (i == length) return 0;
    const uint8_t begin = i;
    while (i < length && !IsSeparator(text[i])) ++i;
    if (word == n) {
      *start = text + begin;
      return static_cast<uint8_t>(i - begin);
    }
  }
}
}  // namespace

uint8_t DosArgumentCount() {
  uint8_t count = 0;
  const uint8_t* start = nullptr;
  while (count < kCommandTailCapacity &&
         FindWord(static_cast<uint8_t>(count + 1), &start) != 0) {
    ++count;
  }
  return count;
}

uint8_t DosArgument(uint8_t n, uint8_t* out) {
  const uint8_t* start = nullptr;
  // Word 0 gives length 0, and out is then left untouched.
  const uint8_t length = n == 0 ? 0 : FindWord(n, &start);
  for (uint8_t i = 0; i < length; ++i) out[i] = start[i];
  return length;
}
