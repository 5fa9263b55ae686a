// The console of the back-end contract on a terminal: each call forwards
// to the installed session's screen, keyboard and break pieces, and every
// call that writes or reads a key acts on a recorded Ctrl-Break at its end.
#include <string.h>

#include "platform/backend.h"
#include "platform/posix/command_line/command_arguments.h"
#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/dos_view/letter_case.h"
#include "platform/posix/dos_view/name_match.h"
#include "platform/posix/files/shown_text.h"
#include "platform/posix/process/console_break.h"
#include "platform/posix/process/terminal_session.h"
#include "platform/program.h"

namespace {
posix::TerminalSession& Session() { return *posix::InstalledSession(); }

// A path the core has written in pieces is shown whole, as the host path
// the user knows, before anything else reaches the console. Out of line:
// the console calls without a path waiting only look at it.
[[gnu::noinline]] void ShowPath(posix::TerminalSession& session) {
  std::string& path = session.pathBeingWritten;
  posix::DosDrive* drive = posix::InstalledDrive();
  std::string& shown = session.pathShown;
  if (drive != nullptr) {
    drive->ShownPath(path, shown);
  } else {
    shown = path;
  }
  path.clear();
  posix::ConsoleOutput& output = session.console.output;
  if (posix::LengthShownAsItIs(shown) == shown.size()) {
    output.DrawHostText(shown);
  } else {
    output.DrawHostText(posix::ShownText(shown));
  }
}

posix::Console& TheConsole() {
  posix::TerminalSession& session = Session();
  if (!session.pathBeingWritten.empty()) ShowPath(session);
  return session.console;
}
void ActOnBreak() { posix::ActOnBreak(Session()); }

// Codes the core writes, with the stand-in of an extension the DOS side
// could not hold shown as the extension asked for, in upper case as the
// DOS side shows every extension.
void DrawCodes(posix::ConsoleOutput& output, const uint8_t* codes,
               TextSize count) {
  const std::string& extension = posix::KeptHostExtension();
  while (!extension.empty() && count != 0) {
    const auto* standIn = static_cast<const uint8_t*>(
        memchr(codes, posix::kExtensionStandIn, count));
    if (standIn == nullptr) break;
    const auto before = static_cast<TextSize>(standIn - codes);
    output.DrawCodes(codes, before);
    output.DrawHostText(posix::ShownText(posix::UpperCaseHostText(extension)));
    codes = standIn + 1;
    count = static_cast<TextSize>(count - before - 1);
  }
  output.DrawCodes(codes, count);
}
}  // namespace

void ConsoleSetBreakChecking(bool on) { Session().breakChecking = on; }

void ConsoleSetTextAttr(uint8_t attr) {
  // A path is drawn in the colour it was written in.
  posix::Console& console = TheConsole();
  console.output.SetTextColour(Session().failureLine ? FailureAttr() : attr);
}

void ConsoleWriteChar(uint8_t code) { ConsoleWriteText(&code, 1); }

void ConsoleWriteText(const uint8_t* codes, TextSize count) {
  DrawCodes(TheConsole().output, codes, count);
  posix::NoteWritten(Session(), codes, count);
  // A failure's result line ends here.
  if (count != 0 && codes[count - 1] == kLineFeed) {
    Session().failureLine = false;
  }
  ActOnBreak();
}

void ConsoleWritePathPiece(const uint8_t* codes, TextSize count) {
  Session().pathBeingWritten.append(reinterpret_cast<const char*>(codes),
                                    count);
}

void ConsoleFlush() { TheConsole().output.FlushWhenDue(); }

void ConsoleClearToEndOfLine() {
  TheConsole().output.ClearRestOfRow();
  ActOnBreak();
}

uint8_t ConsoleCursorRow() { return TheConsole().screen.CursorRow(); }

uint8_t ConsoleReadKey() {
  TheConsole().output.Flush();
  // The question stands on the screen now: a key typed before it, by
  // mistake or a moment too soon, never answers it.
  if (QuestionAwaitsAnswer()) {
    TheConsole().input.DropKeysBeforeQuestion();
  }
  for (;;) {
    ActOnBreak();
    if (const auto key = TheConsole().input.ReadKeyCode()) return *key;
  }
}

uint16_t ConsolePeekKeystroke() {
  return TheConsole().input.PeekWaitingKeystroke();
}

uint8_t ConsoleVideoMode() { return TheConsole().videoMode; }

uint16_t BiosEquipmentWord() { return posix::Console::EquipmentWord(); }

void ReadDisplayMemory(bool, uint16_t offset, uint8_t* dest, uint16_t count) {
  // One screen serves as both adapters' memory.
  TheConsole().screen.CopyDisplayMemory(offset, dest, count);
}
