// KEYS.COM: puts keystrokes into the BIOS keyboard buffer before the
// program under test runs, then stays resident with the empty-keyboard
// trap. Each argument is one keystroke in hexadecimal, scan code then
// character (1C0D is Enter). Status 1, and nothing resident, when the
// buffer was full or an argument was not hexadecimal.
#include "helper.h"

extern "C" [[noreturn]] void StayResidentWithKeyboardTrap();

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// INT 16h function 05h; false when the buffer is full.
bool StoreKeystroke(uint16_t keystroke) {
  uint16_t ax = 0x0500;
  asm volatile("int $0x16" : "+a"(ax) : "c"(keystroke) : "cc");
  return (ax & 0xFF) == 0;
}
}  // namespace

uint8_t HelperMain() {
  const char* text;
  const uint8_t length = CommandTail(&text);
  uint16_t keystroke = 0;
  uint8_t digits = 0;
  for (uint8_t i = 0; i <= length; ++i) {
    const char c = i < length ? text[i] : ' ';
    if (c <= ' ') {
      if (digits != 0 && !StoreKeystroke(keystroke)) return 1;
      keystroke = 0;
      digits = 0;
      continue;
    }
    const int digit = HexDigit(c);
    if (digit < 0) return 1;
    keystroke = static_cast<uint16_t>(keystroke << 4 | digit);
    ++digits;
  }
  StayResidentWithKeyboardTrap();
}
