// EVENT.COM: arms the event traps and stays resident before the program
// under test runs. Arguments come in pairs, a letter and a count from 1:
//   B N  Ctrl-Break pressed at the Nth console start
//   F N  a divide fault at the Nth console start
//   D N  DOS finds a Ctrl-C as its Nth find or delete call begins
// Status 1, and nothing resident, when an argument is malformed.
#include "helper.h"

extern "C" {
extern uint16_t BreakAtConsoleStart;
extern uint16_t FaultAtConsoleStart;
extern uint16_t DosBreakAtDosCall;
[[noreturn]] void StayResidentWithEventTraps();
}

namespace {
uint16_t* EventCount(char letter) {
  switch (letter) {
    case 'B':
      return &BreakAtConsoleStart;
    case 'F':
      return &FaultAtConsoleStart;
    case 'D':
      return &DosBreakAtDosCall;
    default:
      return nullptr;
  }
}

// The next word of text from at; false at the end.
bool NextWord(const char* text, uint8_t length, uint8_t& at, const char*& word,
              uint8_t& size) {
  while (at < length && text[at] <= ' ') ++at;
  word = text + at;
  size = 0;
  while (at < length && text[at] > ' ') ++at, ++size;
  return size != 0;
}

bool ParseCount(const char* word, uint8_t size, uint16_t& count) {
  count = 0;
  for (uint8_t i = 0; i < size; ++i) {
    if (word[i] < '0' || word[i] > '9') return false;
    count = static_cast<uint16_t>(count * 10 + (word[i] - '0'));
  }
  return count != 0;
}
}  // namespace

uint8_t HelperMain() {
  const char* text;
  const uint8_t length = CommandTail(&text);
  uint8_t at = 0;
  const char* word;
  uint8_t size;
  while (NextWord(text, length, at, word, size)) {
    uint16_t* event = size == 1 ? EventCount(word[0]) : nullptr;
    if (event == nullptr || !NextWord(text, length, at, word, size) ||
        !ParseCount(word, size, *event))
      return 1;
  }
  StayResidentWithEventTraps();
}
