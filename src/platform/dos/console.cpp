// The console on a real PC: every character through the video BIOS
// (INT 10h) at the cursor, keys from the keyboard BIOS (INT 16h), display
// page 0. The whole screen is the console's area.
//
// INT 10h functions used: 00h set mode, 02h set cursor, 03h read cursor,
// 06h scroll up, 08h read the cell at the cursor, 09h draw a character with
// its attribute, 0Eh teletype (only for the bell), 0Fh video mode.
// Every character written, every clear and the cursor-row query begin
// with function 03h, and a key read that takes a keystroke with INT 16h
// function 00h: the DOSBox tests time events to console calls by these.
#include "platform/backend.h"
#include "platform/dos/console_start.h"
#include "platform/dos/dos_registers.h"
#include "platform/program.h"

volatile uint8_t ConsoleBreakRequested;

namespace {
constexpr uint16_t kBiosDataSegment = 0x40;
constexpr uint16_t kEquipmentWordOffset = 0x10;
// Rows on screen less one, kept by EGA and later adapters; 0 on older ones.
constexpr uint16_t kLastRowOffset = 0x84;
constexpr uint8_t kDefaultLastRow = 24;
constexpr uint8_t kBlinkBit = 0x80;

uint8_t textAttr;
uint8_t screenColumns;
uint8_t lastRow;
bool breakChecking;
// The scan code that the next key read returns, 100h added; 0 when none.
uint16_t pendingScanCode;

struct VideoCall {
  uint16_t ax, bx, cx, dx;
};

// INT 10h; ax and dx come back changed. Some BIOSes lose BP in a scroll.
[[gnu::noinline]] void CallVideoBios(VideoCall& call) {
  asm volatile("pushw %%bp\n\tint $0x10\n\tpopw %%bp"
               : "+a"(call.ax), "+d"(call.dx)
               : "b"(call.bx), "c"(call.cx)
               : "cc", "esi", "edi");
}

uint16_t CallVideo(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0,
                   uint16_t dx = 0) {
  VideoCall call = {ax, bx, cx, dx};
  CallVideoBios(call);
  return ax >> 8 == 0x03 ? call.dx : call.ax;
}

// INT 16h function 00h or 01h; false from 01h when no key waits.
bool CallKeyboard(uint8_t function, uint16_t& keystroke) {
  uint16_t ax = static_cast<uint16_t>(function << 8);
  bool none;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "cc");
  keystroke = ax;
  return !none;
}

uint16_t ReadKeystroke() {
  uint16_t keystroke;
  CallKeyboard(0x00, keystroke);
  return keystroke;
}

uint16_t CursorPosition() { return CallVideo(0x0300); }

void SetCursor(uint8_t row, uint8_t column) {
  CallVideo(0x0200, 0, 0, static_cast<uint16_t>(row << 8 | column));
}

// count copies of code at the cursor in the current colour; the cursor
// stays.
void DrawAtCursor(uint8_t code, uint16_t count) {
  CallVideo(static_cast<uint16_t>(0x0900 | code), textAttr, count);
}

void ScrollUpOneRow() {
  CallVideo(0x0601, static_cast<uint16_t>(textAttr << 8), 0,
            static_cast<uint16_t>(lastRow << 8 | (screenColumns - 1)));
}

void PutChar(uint8_t code) {
  const uint16_t cursor = CursorPosition();
  uint8_t row = static_cast<uint8_t>(cursor >> 8);
  uint8_t column = static_cast<uint8_t>(cursor);
  switch (code) {
    case kBell:
      CallVideo(0x0E07);  // the teletype beeps and leaves the cursor alone
      return;
    case kBackspace:
      if (column > 0) --column;
      break;
    case kCarriageReturn:
      column = 0;
      break;
    case kLineFeed:
      ++row;
      break;
    default:
      DrawAtCursor(code, 1);
      if (++column == screenColumns) {
        column = 0;
        ++row;
      }
  }
  if (row > lastRow) {
    ScrollUpOneRow();
    row = lastRow;
  }
  SetCursor(row, column);
}

// A recorded Ctrl-Break ends the run here: the waiting keystrokes (among
// them the empty one the BIOS stores for Ctrl-Break) are dropped, ^C and a
// line break shown, and the run ends as on DOS's own Ctrl-C.
void ActOnBreak() {
  if (!breakChecking || ConsoleBreakRequested == 0) return;
  ConsoleBreakRequested = 0;
  ActOnRecordedBreak(
      [] {
        uint16_t keystroke;
        while (CallKeyboard(0x01, keystroke)) ReadKeystroke();
        pendingScanCode = 0;
      },
      [](const uint8_t* codes, uint8_t count) {
        for (uint8_t i = 0; i < count; ++i) PutChar(codes[i]);
      });
}
}  // namespace

void StartConsole() {
  uint8_t mode = ConsoleVideoMode();
  if (mode > 3 && mode != 7) CallVideo(0x0003);
  screenColumns = static_cast<uint8_t>(CallVideo(0x0F00) >> 8);
  FarCopy(kBiosDataSegment, kLastRowOffset, &lastRow, 1);
  if (lastRow == 0) lastRow = kDefaultLastRow;
  textAttr = static_cast<uint8_t>(CallVideo(0x0800) >> 8) & ~kBlinkBit;
}

void ConsoleSetBreakChecking(bool on) { breakChecking = on; }

// Every write goes through the video BIOS whatever this says: the program
// never asks for direct writes to display memory.

void ConsoleSetTextAttr(uint8_t attr) { textAttr = attr; }

void ConsoleWriteChar(uint8_t code) {
  PutChar(code);
  ActOnBreak();
}

void ConsoleWriteText(const uint8_t* codes, TextSize count) {
  for (TextSize i = 0; i < count; ++i) PutChar(codes[i]);
  ActOnBreak();
}

void ConsoleWritePathPiece(const uint8_t* codes, TextSize count) {
  ConsoleWriteText(codes, count);
}

void ConsoleFlush() {}

void ConsoleClearToEndOfLine() {
  const uint8_t column = static_cast<uint8_t>(CursorPosition());
  DrawAtCursor(' ', static_cast<uint16_t>(screenColumns - column));
  ActOnBreak();
}

uint8_t ConsoleCursorRow() {
  return static_cast<uint8_t>((CursorPosition() >> 8) + 1);
}

uint8_t ConsoleReadKey() {
  ActOnBreak();  // a Ctrl-Break pressed earlier ends the run before a wait
  uint8_t key;
  if (pendingScanCode != 0) {
    key = static_cast<uint8_t>(pendingScanCode);
    pendingScanCode = 0;
  } else {
    const uint16_t keystroke = ReadKeystroke();
    key = static_cast<uint8_t>(keystroke);
    if (key == 0)
      pendingScanCode = static_cast<uint16_t>(0x100 | keystroke >> 8);
  }
  ActOnBreak();
  return key;
}

uint16_t ConsolePeekKeystroke() {
  uint16_t keystroke;
  return CallKeyboard(0x01, keystroke) ? keystroke : 0;
}

uint8_t ConsoleVideoMode() {
  // Bit 7 only says that the last mode set kept display memory.
  return static_cast<uint8_t>(CallVideo(0x0F00)) & 0x7F;
}

uint16_t BiosEquipmentWord() {
  uint16_t word;
  FarCopy(kBiosDataSegment, kEquipmentWordOffset, &word, 2);
  return word;
}

void ReadDisplayMemory(bool monochromeAdapter, uint16_t offset, uint8_t* dest,
                       uint16_t count) {
  FarCopy(monochromeAdapter ? 0xB000 : 0xB800, offset, dest, count);
}
