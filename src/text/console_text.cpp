#include "text/console_text.h"

void WriteLiteral(const char* literal) {
  uint8_t count = 0;
  while (literal[count] != '\0') ++count;
  ConsoleWriteText(reinterpret_cast<const uint8_t*>(literal), count);
}

void EndLine() {
  ConsoleWriteChar('\r');
  ConsoleWriteChar('\n');
}

void EndLineAndClear() {
  EndLine();
  ConsoleClearToEndOfLine();
}
