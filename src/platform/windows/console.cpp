// The console of the back-end contract on the Windows console: each call
// forwards to the console main installed, and every call that writes or
// reads a key acts on a recorded Ctrl-Break at its end.
#include "platform/backend.h"
#include "platform/program.h"
#include "platform/windows/installed.h"
#include "platform/windows/process/console_break.h"

namespace {
windows::Console* installed = nullptr;

windows::Console& Session() { return *installed; }

// A path the core has written in pieces is shown whole, as the Windows
// path it stands for, before anything else reaches the console.
windows::Console& TheConsole() {
  windows::Console& console = Session();
  if (!console.pathBeingWritten.empty()) {
    std::string path;
    path.swap(console.pathBeingWritten);
    const windows::DosDrive* drive = windows::InstalledDrive();
    console.DrawHostText(drive != nullptr ? drive->ShownPath(path)
                                          : windows::WideFromCodePage437(path));
  }
  return console;
}

void ActOnBreak() {
  if (!windows::BreakRecorded() || !Session().breakChecking) return;
  windows::ForgetBreak();
  ActOnRecordedBreak([] { Session().DiscardKeys(); },
                     [](const uint8_t* codes, uint8_t count) {
                       Session().DrawCodes(codes, count);
                     });
}
}  // namespace

namespace windows {
void InstallConsole(Console* console) { installed = console; }
Console* InstalledConsole() { return installed; }
}  // namespace windows

void ConsoleSetBreakChecking(bool on) { Session().breakChecking = on; }

void ConsoleSetTextAttr(uint8_t attr) { TheConsole().SetAttribute(attr); }

void ConsoleWriteChar(uint8_t code) {
  TheConsole().DrawCodes(&code, 1);
  ActOnBreak();
}

void ConsoleWriteText(const uint8_t* codes, TextSize count) {
  TheConsole().DrawCodes(codes, count);
  ActOnBreak();
}

void ConsoleWritePathPiece(const uint8_t* codes, TextSize count) {
  Session().pathBeingWritten.append(reinterpret_cast<const char*>(codes),
                                    count);
}

void ConsoleFlush() { TheConsole(); }

void ConsoleClearToEndOfLine() {
  TheConsole().ClearRestOfRow();
  ActOnBreak();
}

uint8_t ConsoleCursorRow() {
  windows::Console& console = TheConsole();
  return console.screen.IsOpen() ? console.screen.CursorRow() : 1;
}

uint8_t ConsoleReadKey() {
  for (;;) {
    ActOnBreak();
    if (const auto key = TheConsole().ReadKeyCode()) {
      ActOnBreak();
      return *key;
    }
  }
}

uint16_t ConsolePeekKeystroke() { return TheConsole().PeekKeystroke(); }

uint8_t ConsoleVideoMode() {
  windows::Console& console = TheConsole();
  return console.screen.IsOpen() ? console.screen.VideoMode() : 3;
}

// A colour adapter, 80 columns.
uint16_t BiosEquipmentWord() { return 0x0021; }

void ReadDisplayMemory(bool, uint16_t offset, uint8_t* dest, uint16_t count) {
  windows::Console& console = TheConsole();
  if (console.screen.IsOpen()) {
    console.screen.CopyDisplayMemory(offset, dest, count);
    return;
  }
  for (uint16_t i = 0; i < count; ++i)
    dest[i] = (offset + i) % 2 == 0 ? ' ' : 0x07;
}
