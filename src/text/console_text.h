// Writing the program's texts to the console.
#pragma once

#include <stdint.h>

#include "platform/console.h"
#include "text/counted_string.h"

template <TextSize Capacity>
void WriteText(const CountedString<Capacity>& text) {
  ConsoleWriteText(text.chars, text.length);
}

// A NUL-terminated literal of the program's own.
void WriteLiteral(const char* literal);
// Carriage return and line feed.
void EndLine();
// Ends the line and paints the new row in the current colour, so the next
// text lands on a freshly cleared row.
void EndLineAndClear();
