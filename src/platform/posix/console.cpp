// The console of the back-end contract on a terminal: each call forwards
// to the screen, keyboard and break pieces, and every call that writes or
// reads a key acts on a recorded Ctrl-Break at its end.
#include "platform/backend.h"
#include "platform/posix/process/console_break.h"
#include "platform/posix/process/run_progress.h"
#include "platform/posix/terminal/console_input.h"
#include "platform/posix/terminal/console_output.h"
#include "platform/posix/terminal/console_start.h"
#include "platform/posix/terminal/screen_snapshot.h"

void ConsoleSetBreakChecking(bool on) { posix::SetBreakChecking(on); }

void ConsoleSetTextAttr(uint8_t attr) { posix::SetTextColour(attr); }

void ConsoleWriteChar(uint8_t code) {
  posix::DrawCode(code);
  posix::NoteWritten(&code, 1);
  posix::ActOnBreak();
}

void ConsoleWriteText(const uint8_t* codes, TextSize count) {
  posix::DrawCodes(codes, count);
  posix::NoteWritten(codes, count);
  posix::ActOnBreak();
}

void ConsoleWritePathPiece(const uint8_t* codes, TextSize count) {
  ConsoleWriteText(codes, count);
}

void ConsoleFlush() { posix::FlushOutput(); }

void ConsoleClearToEndOfLine() {
  posix::ClearRestOfRow();
  posix::ActOnBreak();
}

uint8_t ConsoleCursorRow() { return posix::ScreenCursorRow(); }

uint8_t ConsoleReadKey() {
  posix::FlushOutput();
  for (;;) {
    posix::ActOnBreak();
    if (const auto key = posix::ReadKeyCode()) {
      posix::NoteKeyRead(*key);
      return *key;
    }
  }
}

uint16_t ConsolePeekKeystroke() { return posix::PeekWaitingKeystroke(); }

uint8_t ConsoleVideoMode() { return posix::VideoMode(); }

uint16_t BiosEquipmentWord() { return posix::EquipmentWord(); }

void ReadDisplayMemory(bool, uint16_t offset, uint8_t* dest, uint16_t count) {
  // One screen serves as both adapters' memory.
  posix::CopyDisplayMemory(offset, dest, count);
}
