// The console on the virtual PC: video firmware behaviour over the
// machine's display memory, and the BIOS keyboard buffer.
#include <string>

#include "platform/backend.h"
#include "platform/program.h"
#include "platform/sim/machine/active_machine.h"

namespace {
using sim::Machine;

void Teletype(const uint8_t* codes, size_t count) {
  for (size_t i = 0; i < count; ++i) Machine().screen.Teletype(codes[i]);
}

// The held row has something after it: its line feed, and the clear of
// the row after it, come now.
void ReleaseHeldRow() {
  sim::VirtualPc& pc = Machine();
  if (!pc.rowHeld) return;
  pc.rowHeld = false;
  pc.screen.Teletype(kLineFeed);
  if (!pc.heldClear) return;
  pc.heldClear = false;
  const uint8_t drawingAttr = pc.screen.textAttr;
  pc.screen.textAttr = pc.heldClearAttr;
  pc.screen.ClearToEndOfRow();
  pc.screen.textAttr = drawingAttr;
}

// A path gathered in pieces, for a machine that shows paths as another
// build does, is written whole before anything else reaches the console;
// next is what comes next (a write), or nothing. True when next, a line
// end after the path alone on its row, was taken with it: the row is then
// held.
bool ShowPathWritten(const uint8_t* next = nullptr, size_t count = 0) {
  sim::VirtualPc& pc = Machine();
  if (pc.pathBeingWritten.empty()) return false;
  const std::string shown = pc.showPath(pc.pathBeingWritten);
  pc.pathBeingWritten.clear();
  const bool alone = pc.holdPathRows && pc.screen.cursorColumn == 0 &&
                     count == 2 && next[0] == kCarriageReturn &&
                     next[1] == kLineFeed;
  if (alone && pc.rowHeld) pc.screen.ClearToEndOfRow();
  if (!alone) ReleaseHeldRow();
  Teletype(reinterpret_cast<const uint8_t*>(shown.data()), shown.size());
  if (!alone) return false;
  pc.screen.Teletype(kCarriageReturn);
  pc.rowHeld = true;
  pc.heldClear = false;
  return true;
}

void LogUse(sim::ConsoleUse::Kind kind, int characters = 0,
            bool tookScanCodeOwed = false) {
  ShowPathWritten();
  Machine().consoleUses.push_back({kind, characters, tookScanCodeOwed});
}
}  // namespace

void ConsoleSetBreakChecking(bool on) { Machine().screen.breakChecking = on; }

void ConsoleSetTextAttr(uint8_t attr) {
  ShowPathWritten();  // in the colour it was written in
  Machine().screen.textAttr = attr;
}

void ConsoleWriteChar(uint8_t code) {
  LogUse(sim::ConsoleUse::kWrite, 1);
  sim::BeforeConsoleCall();
  ReleaseHeldRow();
  Machine().screen.Teletype(code);
  sim::AfterConsoleCall();
}

void ConsoleWriteText(const uint8_t* codes, TextSize count) {
  const bool taken = ShowPathWritten(codes, count);
  LogUse(sim::ConsoleUse::kWrite, count);
  sim::BeforeConsoleCall();
  if (!taken) {
    if (count > 0) ReleaseHeldRow();
    Teletype(codes, count);
  }
  sim::AfterConsoleCall();
}

void ConsoleWritePathPiece(const uint8_t* codes, TextSize count) {
  sim::VirtualPc& pc = Machine();
  if (!pc.showPath) {
    ConsoleWriteText(codes, count);
    return;
  }
  pc.pathBeingWritten.append(reinterpret_cast<const char*>(codes), count);
}

void ConsoleFlush() { ShowPathWritten(); }

void ConsoleClearToEndOfLine() {
  LogUse(sim::ConsoleUse::kClear);
  sim::BeforeConsoleCall();
  sim::VirtualPc& pc = Machine();
  if (pc.rowHeld) {
    pc.heldClear = true;
    pc.heldClearAttr = pc.screen.textAttr;
  } else {
    pc.screen.ClearToEndOfRow();
  }
  sim::AfterConsoleCall();
}

uint8_t ConsoleCursorRow() {
  LogUse(sim::ConsoleUse::kCursorRow);
  return static_cast<uint8_t>(Machine().screen.cursorRow + 1);
}

uint8_t ConsoleReadKey() {
  sim::VirtualPc& pc = Machine();
  LogUse(sim::ConsoleUse::kReadKey, 0, pc.keyboard.pendingScanCode >= 0);
  sim::BeforeConsoleCall();
  // A Ctrl-Break pressed while the read waits ends it before any key.
  sim::AfterConsoleCall();
  sim::Keyboard& keyboard = pc.keyboard;
  if (keyboard.pendingScanCode >= 0) {
    const uint8_t scanCode = static_cast<uint8_t>(keyboard.pendingScanCode);
    keyboard.pendingScanCode = -1;
    return scanCode;
  }
  if (keyboard.buffer.empty()) throw sim::KeyboardEmpty{};
  const uint16_t keystroke = keyboard.buffer.front();
  keyboard.buffer.pop_front();
  if (pc.keyTaken) pc.keyTaken(pc.screen);
  const uint8_t character = static_cast<uint8_t>(keystroke & 0xFF);
  if (character == 0) keyboard.pendingScanCode = keystroke >> 8;
  return character;
}

uint16_t ConsolePeekKeystroke() {
  ShowPathWritten();
  const sim::Keyboard& keyboard = Machine().keyboard;
  return keyboard.buffer.empty() ? 0 : keyboard.buffer.front();
}

uint8_t ConsoleVideoMode() { return Machine().screen.videoMode; }

uint16_t BiosEquipmentWord() {
  // Bits 4-5: initial video mode, 11b for a monochrome adapter, 10b for
  // 80-column colour. Bit 0: floppy drives installed.
  return Machine().screen.monochromeAdapter ? 0x0031 : 0x0021;
}

void ReadDisplayMemory(bool monochromeAdapter, uint16_t offset, uint8_t* dest,
                       uint16_t count) {
  const sim::Screen& screen = Machine().screen;
  const auto& memory =
      monochromeAdapter ? screen.monochromeMemory : screen.colourMemory;
  for (uint16_t i = 0; i < count; ++i) {
    dest[i] = memory[(offset + i) % sim::kDisplayMemoryBytes];
  }
}
