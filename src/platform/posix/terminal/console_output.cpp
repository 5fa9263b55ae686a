#include "platform/posix/terminal/console_output.h"

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>

#include "platform/backend.h"
#include "platform/posix/terminal/coarse_clock.h"
#include "platform/posix/terminal/escape_sequences.h"
#include "platform/shared/code_page_437.h"

namespace posix {
namespace {
using escape::kClearToEndOfLine;
using escape::kColourReset;
using escape::kIndex;
constexpr uint8_t kOpeningMark = 175;  // >> in code page 437
constexpr uint8_t kClosingMark = 174;  // <<

// 0, or the errno of the write that failed. A waitMs of 0 or more gives
// up (ETIMEDOUT) when fd takes no output for that many milliseconds.
int WriteAll(int fd, const char* bytes, size_t count,
             int waitMs = ConsoleOutput::kWaitAsLongAsItTakes) {
  while (count > 0) {
    struct pollfd writable = {fd, POLLOUT, 0};
    const int ready = waitMs == ConsoleOutput::kWaitAsLongAsItTakes
                          ? 1
                          : poll(&writable, 1, waitMs);
    if (ready == 0) return ETIMEDOUT;
    const ssize_t written = ready < 0 ? -1 : write(fd, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return errno;
    if (written == 0) return EIO;
    bytes += written;
    count -= static_cast<size_t>(written);
  }
  return 0;
}

// Code page 437 as drawn, translated once: in UTF-8, or for a terminal
// without UTF-8 the same but for the marks >> and << as > and <.
struct GlyphTable {
  ConsoleOutput::Glyph glyphs[256];
  explicit GlyphTable(bool utf8) {
    for (int code = 0; code < 256; ++code) {
      ConsoleOutput::Glyph& glyph = glyphs[code];
      glyph.length = static_cast<uint8_t>(
          CodePage437ToUtf8(static_cast<uint8_t>(code), glyph.bytes));
    }
    if (!utf8) {
      glyphs[kOpeningMark] = {{'>'}, 1};
      glyphs[kClosingMark] = {{'<'}, 1};
    }
  }
};

const ConsoleOutput::Glyph* GlyphsFor(bool utf8) {
  static const GlyphTable utf8Glyphs(true);
  static const GlyphTable markGlyphs(false);
  return (utf8 ? utf8Glyphs : markGlyphs).glyphs;
}

// The codes at or below this one may be controls rather than glyphs.
constexpr uint8_t kLastControl = kCarriageReturn;
static_assert(kBell <= kLastControl && kBackspace <= kLastControl &&
              kLineFeed <= kLastControl);
}  // namespace

void ConsoleOutput::FlushSink(Sink& sink, int fd) {
  const size_t count = sink.count;
  sink.count = 0;
  if (sink.failed || count == 0) return;
  const int error = WriteAll(fd, sink.bytes, count);
  if (error == 0) return;
  sink.failed = true;
  // A terminal that is gone (a hang-up) is the break signals' business;
  // standard output that fails leaves the record or the dialogue cut.
  if (fd == STDOUT_FILENO && onStandardOutputFailure_ != nullptr) {
    onStandardOutputFailure_(error);
  }
}

void ConsoleOutput::Put(Sink& sink, const char* bytes, size_t count) {
  if (count <= kBufferSize - sink.count) {  // the usual few bytes
    memcpy(sink.bytes + sink.count, bytes, count);
    sink.count += count;
    return;
  }
  // A host path may be longer than the buffer: it goes in pieces.
  while (count > 0) {
    // Only this sink's bytes go out: a full flush would draw a waiting
    // path, which comes back here.
    if (sink.count == kBufferSize) WriteOut(sink);
    const size_t piece = std::min(count, kBufferSize - sink.count);
    memcpy(sink.bytes + sink.count, bytes, piece);
    sink.count += piece;
    bytes += piece;
    count -= piece;
  }
}

void ConsoleOutput::EmitColour() {
  if (!style_.colours) return;
  if (colourLost_) {
    colourLost_ = false;
    sentAttr_ = -1;
  }
  if (sentAttr_ == currentAttr_) return;
  char sequence[kMaxAttributeSequence];
  Emit(sequence, static_cast<size_t>(AttributeSequence(currentAttr_, sequence,
                                                       style_.mapping)));
  sentAttr_ = currentAttr_;
}

void ConsoleOutput::PutGlyph(Sink& sink, uint8_t code) {
  const Glyph& glyph = glyphs_[code];
  Put(sink, glyph.bytes, glyph.length);
}

// Plain text for files, pipes and terminals without ANSI: line feeds end
// the lines, and what only moves the cursor or rings the bell is left out.
// A terminal whose output processing does not return the carriage at a
// line feed is sent the carriage return as well.
void ConsoleOutput::DrawPlain(Sink& sink, uint8_t code) {
  if (code == kLineFeed) {
    if (&sink == &screen_ && terminal_.IsOpen() &&
        !terminal_.LineFeedReturns()) {
      Put(sink, "\r", 1);
    }
    Put(sink, "\n", 1);
  } else if (code != kBell && code != kBackspace && code != kCarriageReturn) {
    PutGlyph(sink, code);
  }
}

void ConsoleOutput::Remember(uint8_t code) {
  switch (code) {
    case kBell:
      return;
    case kBackspace:
      row_.Backspace();
      return;
    case kCarriageReturn:
      row_.CarriageReturn();
      return;
    case kLineFeed:
      row_.LineFeed();
      return;
    default:
      row_.Glyph(code, currentAttr_);
  }
}

void ConsoleOutput::DrawOnTerminal(uint8_t code) {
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
      Emit(kIndex, sizeof kIndex - 1);
      return;
    default:
      EmitColour();
      EmitGlyph(code);
  }
}

void ConsoleOutput::EmitClearToEndOfLine() {
  EmitColour();
  Emit(kClearToEndOfLine, sizeof kClearToEndOfLine - 1);
}

ConsoleOutput::ConsoleOutput(const Terminal& terminal)
    : terminal_(terminal), glyphs_(GlyphsFor(style_.utf8)) {}

void ConsoleOutput::Start(const OutputStyle& style) {
  style_ = style;
  glyphs_ = GlyphsFor(style_.utf8);
  screen_.count = 0;
  currentAttr_ = 0x07;
  sentAttr_ = -1;
  colourLost_ = false;
  recording_ = terminal_.IsOpen() && !terminal_.StandardOutputIsIt();
}

// Plain text on the screen sink, the whole output of a run without a
// terminal: each code's bytes are copied straight from the glyph table
// while the sink has room for a whole glyph per code. Near its end the
// codes go one by one through DrawPlain, so the sink is written out at
// the same bytes as ever.
void ConsoleOutput::DrawPlainCodes(const uint8_t* codes, size_t count) {
  const Glyph* const glyphs = glyphs_;
  const bool returnBeforeLineFeed =
      terminal_.IsOpen() && !terminal_.LineFeedReturns();
  const uint8_t* const end = codes + count;
  while (codes < end) {
    const size_t room = kBufferSize - screen_.count;
    const size_t fits =
        std::min(static_cast<size_t>(end - codes), room / sizeof(Glyph));
    if (fits == 0) {
      linesWaiting_ += *codes == kLineFeed;
      DrawPlain(screen_, *codes++);
      continue;
    }
    char* out = screen_.bytes + screen_.count;
    for (const uint8_t* const stop = codes + fits; codes < stop; ++codes) {
      const uint8_t code = *codes;
      if (code <= kLastControl) {
        if (code == kLineFeed) {
          ++linesWaiting_;
          if (returnBeforeLineFeed) *out++ = '\r';
          *out++ = '\n';
          continue;
        }
        if (code == kBell || code == kBackspace || code == kCarriageReturn) {
          continue;
        }
      }
      memcpy(out, &glyphs[code], sizeof(Glyph));
      out += glyphs[code].length;
    }
    screen_.count = static_cast<size_t>(out - screen_.bytes);
  }
}

// The line end after a path alone on its row: the row is a directory's.
bool ConsoleOutput::EndsPathRow(const uint8_t* codes, size_t count) {
  return !waitingPath_.empty() && count == 2 && codes[0] == kCarriageReturn &&
         codes[1] == kLineFeed;
}

void ConsoleOutput::DrawOnRow(std::string_view text, uint8_t attr) {
  const uint8_t drawingAttr = currentAttr_;
  currentAttr_ = attr;
  EmitColour();
  Emit(text.data(), text.size());
  for (size_t at = 0; at < text.size();) {
    const size_t length = ReadHostCharacter(text, at).length;
    row_.HostCharacter(text.substr(at, length), currentAttr_);
    at += length;
  }
  currentAttr_ = drawingAttr;
}

// The held row has something after it: its line feed, and the clear of
// the row that follows, go out now.
void ConsoleOutput::ReleaseHeldRow() {
  if (!rowHeld_) return;
  rowHeld_ = false;
  DrawOnTerminal(kLineFeed);
  if (!heldClear_) return;
  heldClear_ = false;
  const uint8_t drawingAttr = currentAttr_;
  currentAttr_ = heldClearAttr_;
  row_.ClearToEnd(currentAttr_);
  EmitClearToEndOfLine();
  currentAttr_ = drawingAttr;
}

void ConsoleOutput::DropHeldRow() {
  DrawWaitingPath();
  if (!rowHeld_) return;
  rowHeld_ = false;
  heldClear_ = false;
  row_.ClearToEnd(currentAttr_);
  EmitClearToEndOfLine();
}

// The path waiting is not alone on its row: the row above stays.
void ConsoleOutput::DrawWaitingPath() {
  if (waitingPath_.empty()) return;
  const std::string path = std::move(waitingPath_);
  waitingPath_.clear();
  ReleaseHeldRow();
  DrawOnRow(path, waitingAttr_);
}

void ConsoleOutput::DrawCodesOnTerminal(const uint8_t* codes, size_t count) {
  const bool plain = DrawsPlain();
  for (size_t i = 0; i < count; ++i) linesWaiting_ += codes[i] == kLineFeed;
  if (!plain && EndsPathRow(codes, count)) {
    // A directory's line: it takes the place of a held one, and holds its
    // own line feed.
    RedrawLostRow();
    if (rowHeld_) {
      row_.ClearToEnd(currentAttr_);
      EmitClearToEndOfLine();
    }
    DrawOnRow(waitingPath_, waitingAttr_);
    waitingPath_.clear();
    DrawOnTerminal(kCarriageReturn);
    rowHeld_ = true;
    heldClear_ = false;
    if (recording_) DrawPlain(record_, kCarriageReturn);
    if (recording_) DrawPlain(record_, kLineFeed);
    return;
  }
  if (!plain && count > 0) {
    DrawWaitingPath();
    ReleaseHeldRow();
  }
  for (size_t i = 0; i < count; ++i) {
    if (plain) {
      DrawPlain(screen_, codes[i]);
    } else {
      RedrawLostRow();
      DrawOnTerminal(codes[i]);
    }
    if (recording_) DrawPlain(record_, codes[i]);
  }
}

void ConsoleOutput::DrawHostText(std::string_view text) {
  if (recording_) Put(record_, text.data(), text.size());
  if (DrawsPlain()) {
    Put(screen_, text.data(), text.size());
    return;
  }
  RedrawLostRow();
  if (KeepsProgressRow() && row_.Column() == 0 && waitingPath_.empty()) {
    waitingPath_ = text;
    waitingAttr_ = currentAttr_;
    return;
  }
  DrawWaitingPath();
  ReleaseHeldRow();
  DrawOnRow(text, currentAttr_);
}

void ConsoleOutput::WriteOut(Sink& sink) {
  if (&sink == &record_) {
    FlushSink(record_, STDOUT_FILENO);
    return;
  }
  if (terminal_.IsOpen() && screen_.count > 0) {
    // Plain lines end with a line feed; a drawn row knows its column, and
    // a held row wants its line feed.
    lineOpen_ = DrawsPlain() ? screen_.bytes[screen_.count - 1] != '\n'
                             : row_.Column() > 0 || rowHeld_;
  }
  FlushSink(screen_, terminal_.OutputFd());
}

void ConsoleOutput::Flush() {
  DrawWaitingPath();
  flushAtOnce_ = false;
  lastFlushMs_ = CoarseMilliseconds();
  linesWaiting_ = 0;
  WriteOut(screen_);
  if (recording_) WriteOut(record_);
}

void ConsoleOutput::FlushStandardOutput() {
  if (recording_) {
    WriteOut(record_);
  } else if (!terminal_.IsOpen()) {
    linesWaiting_ = 0;
    WriteOut(screen_);
  }
}

void ConsoleOutput::FlushWhenDue() {
  const bool toStandardOutput = recording_ || !terminal_.IsOpen();
  if (flushAtOnce_ || (toStandardOutput && linesWaiting_ >= kBlockLines) ||
      (terminal_.IsOpen() &&
       CoarseMilliseconds() - lastFlushMs_ >= kFlushIntervalMs)) {
    Flush();
  }
}

void ConsoleOutput::ResendColour() {
  colourLost_ = true;
  rowLost_ = true;
}

void ConsoleOutput::RedrawLostRow() {
  if (DrawsPlain() || !rowLost_) return;
  rowLost_ = false;
  const uint8_t drawingAttr = currentAttr_;
  currentAttr_ = row_.ClearAttr();
  Emit("\r", 1);
  EmitClearToEndOfLine();
  for (const Cell& cell : row_.Cells()) {
    currentAttr_ = cell.attr;
    EmitColour();
    if (cell.host.empty()) {
      EmitGlyph(cell.code);
    } else {
      Emit(cell.host.data(), cell.host.size());
    }
  }
  for (size_t at = row_.Cells().size(); at > row_.Column(); --at) {
    Emit("\b", 1);
  }
  currentAttr_ = drawingAttr;
}

void ConsoleOutput::WriteColourReset(int waitMs) const {
  if (!DrawsPlain() && style_.colours && !screen_.failed) {
    WriteAll(terminal_.OutputFd(), kColourReset, sizeof kColourReset - 1,
             waitMs);
  }
}

void ConsoleOutput::EndOnFreshLine(int waitMs) const {
  if (terminal_.IsOpen() && lineOpen_ && !screen_.failed) {
    const bool returns = terminal_.LineFeedReturns();
    WriteAll(terminal_.OutputFd(), returns ? "\n" : "\r\n", returns ? 1 : 2,
             waitMs);
  }
}

void ConsoleOutput::ClearRestOfRow() {
  // Plain text has no rows to paint.
  if (DrawsPlain()) return;
  RedrawLostRow();
  DrawWaitingPath();
  if (rowHeld_) {
    // The clear of the row after a held one waits with its line feed.
    heldClear_ = true;
    heldClearAttr_ = currentAttr_;
    return;
  }
  row_.ClearToEnd(currentAttr_);
  EmitClearToEndOfLine();
}
}  // namespace posix
