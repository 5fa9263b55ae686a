// Writing the program's texts to the console.
#pragma once

#include <stdint.h>

#include "platform/backend.h"
#include "text/counted_string.h"

template <TextSize Capacity>
void WriteText(const CountedString<Capacity>& text) {
  ConsoleWriteText(text.chars, text.length);
}

// The marks around a result: three of code page 437's >> before it, three
// of its << after it.
constexpr uint8_t kOpeningMark = 175;
constexpr uint8_t kClosingMark = 174;
constexpr uint8_t kMarkLength = 3;
// Code page 437's middle dot: the marks around a deletion only rehearsed.
constexpr uint8_t kRehearsalMark = 250;

// Pieces of a path the user reads (see ConsoleWritePathPiece).
template <TextSize Capacity>
void WritePathText(const CountedString<Capacity>& text) {
  ConsoleWritePathPiece(text.chars, text.length);
}
// The backslash between two pieces of a path.
void WritePathSeparator();

// A NUL-terminated literal of the program's own.
void WriteLiteral(const char* literal);
// Carriage return and line feed.
void EndLine();
// Ends the line and paints the new row in the current colour, so the next
// text lands on a freshly cleared row.
void EndLineAndClear();
