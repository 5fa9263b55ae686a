#include "platform/posix/console_output.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "platform/code_page_437.h"
#include "platform/console.h"
#include "platform/posix/ansi_colours.h"
#include "platform/posix/console_break.h"
#include "platform/posix/terminal.h"

namespace posix {
namespace {
constexpr size_t kBufferSize = 4096;
constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;
constexpr char kClearToEndOfLine[] = "\x1b[K";
constexpr char kColourReset[] = "\x1b[0m";

constexpr uint8_t kOpeningMark = 175;  // >> in code page 437
constexpr uint8_t kClosingMark = 174;  // <<

char buffer[kBufferSize];
OutputStyle style;
size_t buffered = 0;
uint8_t currentAttr = 0x07;
int sentAttr = -1;  // the colour the terminal is in; -1 when not known
volatile sig_atomic_t colourLost = 0;

void WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a terminal or pipe that is gone: drop it
    bytes += written;
    count -= static_cast<size_t>(written);
  }
}

void Emit(const char* bytes, size_t count) {
  if (buffered + count > kBufferSize) FlushOutput();
  for (size_t i = 0; i < count; ++i) buffer[buffered++] = bytes[i];
}

void EmitColour() {
  if (!style.colours) return;
  if (colourLost) {
    colourLost = 0;
    sentAttr = -1;
  }
  if (sentAttr == currentAttr) return;
  char sequence[kMaxAttributeSequence];
  Emit(sequence, static_cast<size_t>(
                     AttributeSequence(currentAttr, sequence, style.mapping)));
  sentAttr = currentAttr;
}

void EmitGlyph(uint8_t code) {
  if (!style.utf8 && (code == kOpeningMark || code == kClosingMark)) {
    Emit(code == kOpeningMark ? ">" : "<", 1);
    return;
  }
  char utf8[3];
  Emit(utf8, static_cast<size_t>(CodePage437ToUtf8(code, utf8)));
}

// Plain text for files, pipes and terminals without ANSI: line feeds end
// the lines, and what only moves the cursor or rings the bell is left out.
// A terminal in raw mode needs the carriage return as well.
void DrawPlain(uint8_t code) {
  if (code == kLineFeed) {
    if (HasTerminal()) Emit("\r", 1);
    Emit("\n", 1);
  } else if (code != kBell && code != kBackspace && code != kCarriageReturn) {
    EmitGlyph(code);
  }
}

void DrawOnTerminal(uint8_t code) {
  switch (code) {
    case kBell:
    case kBackspace:
    case kCarriageReturn: {
      const char control = static_cast<char>(code);
      Emit(&control, 1);
      return;
    }
    case kLineFeed:
      EmitColour();  // a scrolled-in row takes the current colour
      Emit("\n", 1);
      return;
    default:
      EmitColour();
      EmitGlyph(code);
  }
}

bool DrawsPlain() { return style.plain || !HasTerminal(); }
}  // namespace

void StartOutput(const OutputStyle& newStyle) {
  style = newStyle;
  buffered = 0;
  currentAttr = 0x07;
  sentAttr = -1;
  colourLost = 0;
}

void DrawCode(uint8_t code) {
  if (!DrawsPlain()) {
    DrawOnTerminal(code);
  } else {
    DrawPlain(code);
  }
}

void FlushOutput() {
  WriteAll(OutputFd(), buffer, buffered);
  buffered = 0;
}

void ResendColour() { colourLost = 1; }

void WriteColourReset() {
  if (!DrawsPlain() && style.colours)
    WriteAll(OutputFd(), kColourReset, sizeof kColourReset - 1);
}
}  // namespace posix

void ConsoleSetDirectVideo(bool) {
  // Every character goes through the terminal either way.
}

void ConsoleSetTextAttr(uint8_t attr) { posix::currentAttr = attr; }

void ConsoleWriteChar(uint8_t code) {
  posix::DrawCode(code);
  posix::ActOnBreak();
}

void ConsoleWriteText(const uint8_t* codes, uint8_t count) {
  for (uint8_t i = 0; i < count; ++i) posix::DrawCode(codes[i]);
  posix::ActOnBreak();
}

void ConsoleFlush() { posix::FlushOutput(); }

void ConsoleClearToEndOfLine() {
  // Plain text has no rows to paint.
  if (!posix::DrawsPlain()) {
    posix::EmitColour();
    posix::Emit(posix::kClearToEndOfLine, sizeof posix::kClearToEndOfLine - 1);
  }
  posix::ActOnBreak();
}
