#include "text/console_text.h"

void WriteLiteral(const char* literal) {
  uint8_t count = 0;
  while (literal[count] != '\0') ++count;
  ConsoleWriteText(reinterpret_cast<const uint8_t*>(literal), count);
}

void WritePathSeparator() {
  static const uint8_t kSeparator[] = {'\\'};
  ConsoleWritePathPiece(kSeparator, sizeof kSeparator);
}

void EndLine() {
  // One write: a Ctrl-Break acted on after it never lands between the two.
  static const uint8_t kLineEnd[] = {'\r', '\n'};
  ConsoleWriteText(kLineEnd, sizeof kLineEnd);
}

void EndLineAndClear() {
  EndLine();
  ConsoleClearToEndOfLine();
}
