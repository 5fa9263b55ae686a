// Texts of the program: a length and up to Capacity characters (code page
// 437 bytes). Storing a longer text keeps its first Capacity characters. The
// build's limits say how wide the length is: one byte on DOS.
#pragma once

#include <stdint.h>

#include "build_limits.h"

template <TextSize Capacity>
struct CountedString {
  static_assert(Capacity > 0, "a text holds at least one character");
  TextSize length;
  uint8_t chars[Capacity];
};

// The largest text; results of the text helpers have this capacity.
using Text = CountedString<255>;

template <TextSize Capacity>
void ClearText(CountedString<Capacity>& text) {
  text.length = 0;
}

// The work of the templates below, shared by every capacity: one copy of
// the code instead of one per capacity keeps the program small.
[[gnu::noinline]] inline void AppendCharsWithin(TextSize capacity,
                                                TextSize& length, uint8_t* text,
                                                const uint8_t* chars,
                                                TextSize count) {
  const TextSize room = static_cast<TextSize>(capacity - length);
  if (count > room) count = room;
  uint8_t* const end = text + length;
  for (TextSize i = 0; i < count; ++i) end[i] = chars[i];
  length = static_cast<TextSize>(length + count);
}

[[gnu::noinline]] inline void AppendLiteralWithin(TextSize capacity,
                                                  TextSize& length,
                                                  uint8_t* text,
                                                  const char* literal) {
  while (*literal != '\0' && length < capacity) {
    text[length++] = static_cast<uint8_t>(*literal++);
  }
}

[[gnu::noinline]] inline bool CharsEqualLiteral(const uint8_t* chars,
                                                TextSize length,
                                                const char* literal) {
  TextSize i = 0;
  for (; i < length; ++i) {
    if (literal[i] == '\0' || chars[i] != static_cast<uint8_t>(literal[i]))
      return false;
  }
  return literal[i] == '\0';
}

[[gnu::noinline]] inline TextSize FindCharIn(const uint8_t* chars,
                                             TextSize length, uint8_t c) {
  for (TextSize i = 0; i < length; ++i) {
    if (chars[i] == c) return static_cast<TextSize>(i + 1);
  }
  return 0;
}

// Appends count characters, as many as still fit.
template <TextSize Capacity>
void AppendChars(CountedString<Capacity>& text, const uint8_t* chars,
                 TextSize count) {
  AppendCharsWithin(Capacity, text.length, text.chars, chars, count);
}

template <TextSize Capacity>
void AppendChar(CountedString<Capacity>& text, uint8_t c) {
  AppendChars(text, &c, 1);
}

template <TextSize Capacity, TextSize SourceCapacity>
void AppendText(CountedString<Capacity>& text,
                const CountedString<SourceCapacity>& source) {
  AppendChars(text, source.chars, source.length);
}

// Appends a NUL-terminated literal of the program's own.
template <TextSize Capacity>
void AppendLiteral(CountedString<Capacity>& text, const char* literal) {
  AppendLiteralWithin(Capacity, text.length, text.chars, literal);
}

template <TextSize Capacity, TextSize SourceCapacity>
void StoreText(CountedString<Capacity>& text,
               const CountedString<SourceCapacity>& source) {
  text.length = 0;
  AppendText(text, source);
}

template <TextSize Capacity>
void StoreLiteral(CountedString<Capacity>& text, const char* literal) {
  text.length = 0;
  AppendLiteral(text, literal);
}

// Keeps the first count characters (all of them when count is larger).
template <TextSize Capacity>
void CutText(CountedString<Capacity>& text, TextSize count) {
  if (count < text.length) text.length = count;
}

template <TextSize Capacity>
bool TextEqualsLiteral(const CountedString<Capacity>& text,
                       const char* literal) {
  return CharsEqualLiteral(text.chars, text.length, literal);
}

// Position (from 1) of the first c in text, 0 when there is none.
template <TextSize Capacity>
TextSize FindChar(const CountedString<Capacity>& text, uint8_t c) {
  return FindCharIn(text.chars, text.length, c);
}
