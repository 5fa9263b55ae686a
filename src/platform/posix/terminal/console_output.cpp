#include "platform/posix/terminal/console_output.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/posix/terminal/ansi_colours.h"
#include "platform/posix/terminal/escape_sequences.h"
#include "platform/posix/terminal/row_memory.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/shared/code_page_437.h"

namespace posix {
namespace {
constexpr size_t kBufferSize = 4096;
using escape::kClearToEndOfLine;
using escape::kColourReset;
constexpr uint8_t kOpeningMark = 175;  // >> in code page 437
constexpr uint8_t kClosingMark = 174;  // <<

// Bytes on their way to one file descriptor. A write that fails drops what
// follows; on standard output the failure also ends the run.
struct Sink {
  char bytes[kBufferSize];
  size_t count = 0;
  bool failed = false;
};

OutputStyle style;
void (*onStandardOutputFailure)(int error) = nullptr;
Sink screen;  // the terminal, or standard output without one
Sink record;  // standard output beside a terminal that it is not
bool recording = false;
uint8_t currentAttr = 0x07;
int sentAttr = -1;  // the colour the terminal is in; -1 when not known
volatile sig_atomic_t colourLost = 0;
volatile sig_atomic_t rowLost = 0;
RowMemory row;

// 0, or the errno of the write that failed.
int WriteAll(int fd, const char* bytes, size_t count) {
  while (count > 0) {
    const ssize_t written = write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return 0;
}

void FlushSink(Sink& sink, int fd) {
  const size_t count = sink.count;
  sink.count = 0;
  if (sink.failed || count == 0) return;
  const int error = WriteAll(fd, sink.bytes, count);
  if (error == 0) return;
  sink.failed = true;
  // A terminal that is gone (a hang-up) is the break signals' business;
  // standard output that fails leaves the record or the dialogue cut.
  if (fd == STDOUT_FILENO && onStandardOutputFailure != nullptr) {
    onStandardOutputFailure(error);
  }
}

void Put(Sink& sink, const char* bytes, size_t count) {
  if (sink.count + count > kBufferSize) FlushOutput();
  for (size_t i = 0; i < count; ++i) sink.bytes[sink.count++] = bytes[i];
}

// Printable ASCII is its own glyph and its own UTF-8: the bulk of a path.
bool IsPlainAscii(uint8_t code) { return code >= 0x20 && code < 0x7F; }

void Emit(const char* bytes, size_t count) { Put(screen, bytes, count); }

bool DrawsPlain() { return style.plain || !HasTerminal(); }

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

void PutGlyph(Sink& sink, uint8_t code) {
  if (IsPlainAscii(code)) {
    if (sink.count == kBufferSize) FlushOutput();
    sink.bytes[sink.count++] = static_cast<char>(code);
    return;
  }
  if (!style.utf8 && (code == kOpeningMark || code == kClosingMark)) {
    Put(sink, code == kOpeningMark ? ">" : "<", 1);
    return;
  }
  char utf8[3];
  Put(sink, utf8, static_cast<size_t>(CodePage437ToUtf8(code, utf8)));
}

void EmitGlyph(uint8_t code) { PutGlyph(screen, code); }

// Plain text for files, pipes and terminals without ANSI: line feeds end
// the lines, and what only moves the cursor or rings the bell is left out.
// A terminal in raw mode needs the carriage return as well.
void DrawPlain(Sink& sink, uint8_t code) {
  if (code == kLineFeed) {
    if (&sink == &screen && HasTerminal()) Put(sink, "\r", 1);
    Put(sink, "\n", 1);
  } else if (code != kBell && code != kBackspace && code != kCarriageReturn) {
    PutGlyph(sink, code);
  }
}

void Remember(uint8_t code) {
  switch (code) {
    case kBell:
      return;
    case kBackspace:
      row.Backspace();
      return;
    case kCarriageReturn:
      row.CarriageReturn();
      return;
    case kLineFeed:
      row.LineFeed();
      return;
    default:
      row.Glyph(code, currentAttr);
  }
}

void DrawOnTerminal(uint8_t code) {
  Remember(code);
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

void EmitClearToEndOfLine() {
  EmitColour();
  Emit(kClearToEndOfLine, sizeof kClearToEndOfLine - 1);
}
}  // namespace

void OnStandardOutputFailure(void (*action)(int error)) {
  onStandardOutputFailure = action;
}

void StartOutput(const OutputStyle& newStyle) {
  style = newStyle;
  screen.count = 0;
  currentAttr = 0x07;
  sentAttr = -1;
  colourLost = 0;
  recording = HasTerminal() && !StandardOutputIsTheTerminal();
}

// Plain text's printable ASCII goes into the sink a run at a time.
size_t PutAsciiRun(Sink& sink, const uint8_t* codes, size_t count) {
  size_t run = 0;
  while (run < count && IsPlainAscii(codes[run])) {
    if (sink.count == kBufferSize) FlushOutput();
    const size_t room = kBufferSize - sink.count;
    size_t piece = 0;
    while (piece < room && run + piece < count &&
           IsPlainAscii(codes[run + piece])) {
      ++piece;
    }
    memcpy(sink.bytes + sink.count, codes + run, piece);
    sink.count += piece;
    run += piece;
  }
  return run;
}

void DrawCodes(const uint8_t* codes, size_t count) {
  const bool plain = DrawsPlain();
  if (plain && !recording) {
    for (size_t i = 0; i < count;) {
      i += PutAsciiRun(screen, codes + i, count - i);
      if (i < count) DrawPlain(screen, codes[i++]);
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    if (plain) {
      DrawPlain(screen, codes[i]);
    } else {
      RedrawLostRow();
      DrawOnTerminal(codes[i]);
    }
    if (recording) DrawPlain(record, codes[i]);
  }
}

void DrawCode(uint8_t code) { DrawCodes(&code, 1); }

void FlushOutput() {
  FlushSink(screen, OutputFd());
  if (recording) FlushSink(record, STDOUT_FILENO);
}

void ResendColour() {
  colourLost = 1;
  rowLost = 1;
}

void RedrawLostRow() {
  if (DrawsPlain() || !rowLost) return;
  rowLost = 0;
  const uint8_t drawingAttr = currentAttr;
  currentAttr = row.ClearAttr();
  Emit("\r", 1);
  EmitClearToEndOfLine();
  for (const Cell& cell : row.Cells()) {
    currentAttr = cell.attr;
    EmitColour();
    EmitGlyph(cell.code);
  }
  for (size_t at = row.Cells().size(); at > row.Column(); --at) {
    Emit("\b", 1);
  }
  currentAttr = drawingAttr;
}

void WriteColourReset() {
  if (!DrawsPlain() && style.colours && !screen.failed)
    WriteAll(OutputFd(), kColourReset, sizeof kColourReset - 1);
}
}  // namespace posix

void posix::SetTextColour(uint8_t attr) { currentAttr = attr; }

void posix::ClearRestOfRow() {
  // Plain text has no rows to paint.
  if (!DrawsPlain()) {
    RedrawLostRow();
    row.ClearToEnd(currentAttr);
    EmitClearToEndOfLine();
  }
}
