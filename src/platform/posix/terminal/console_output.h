// The screen side of the console: code page 437 characters drawn as UTF-8
// in ANSI colours on the terminal, or plain text on standard output when
// there is no terminal. Beside a terminal, standard output that is not
// that terminal (a file, a pipe) receives a plain record of every line.
// Output is gathered and written out before every key read and at the end
// of the run, and otherwise when due (see FlushWhenDue), so a run that
// shows line after line writes a block at a time. Standard output that
// cannot be written ends the run.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <atomic>
#include <string>
#include <string_view>

#include "platform/posix/terminal/ansi_colours.h"
#include "platform/posix/terminal/row_memory.h"
#include "platform/posix/terminal/terminal.h"

namespace posix {
struct OutputStyle {
  // Lines of text only, as written to a file: for a terminal not known to
  // speak ANSI (then ended with a carriage return and line feed each).
  bool plain = false;
  bool colours = true;  // colour sequences may be written
  // Glyphs as UTF-8; otherwise the marks >> and << as > and <.
  bool utf8 = true;
  ColourMapping mapping;
};

class ConsoleOutput {
 public:
  explicit ConsoleOutput(const Terminal& terminal);
  ConsoleOutput(const ConsoleOutput&) = delete;
  ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  // What a failed write to standard output does, given its errno: the run
  // cannot go on without the record or the dialogue it cuts short.
  void OnStandardOutputFailure(void (*action)(int error)) {
    onStandardOutputFailure_ = action;
  }
  // After the terminal has started: how everything from now on is drawn
  // (without a terminal the output is plain whatever style says), and
  // whether a record is kept. Forgets the colour the terminal was last
  // sent.
  void Start(const OutputStyle& style);
  // Draws one code at the cursor in the current colour, without checking
  // for a break.
  void DrawCode(uint8_t code) { DrawCodes(&code, 1); }
  void DrawCodes(const uint8_t* codes, size_t count) {
    if (DrawsPlain() && !recording_) {
      DrawPlainCodes(codes, count);
    } else {
      DrawCodesOnTerminal(codes, count);
    }
  }
  // Draws host text (a path, a name) at the cursor in the current colour:
  // printable ASCII and UTF-8 the locale shows, nothing a terminal acts
  // on (see ShownText), as it is.
  //
  // On a terminal, a row that holds nothing but a path (a directory's
  // line) keeps its line feed back until what follows shows whether the
  // directory had anything to ask or report: the next such row then takes
  // its place, so the row serves as a progress line and the screen keeps
  // the questions and results. Plain output and the record keep every
  // line.
  void DrawHostText(std::string_view text);
  // The row held back, if any, is cleared for a line that closes the run
  // and has nothing to do with the directory it showed.
  void DropHeldRow();
  // The colour later drawing and clearing use.
  void SetTextColour(uint8_t attr) { currentAttr_ = attr; }
  // Blanks the cursor's row from the cursor on, in the current colour.
  void ClearRestOfRow();
  void Flush();
  // Writes out what was drawn when it is due: the run's first output and
  // the first after a key was read go out at once (a standard output that
  // fails is found before anything is deleted, an answer's echo before the
  // program acts on the answer); later ones once kFlushIntervalMs have
  // passed since the last write on a terminal, and on standard output
  // once kBlockLines lines wait, so a failure loses at most that many.
  void FlushWhenDue();
  // Writes out what waits for standard output (the record, or everything
  // without a terminal), so that a file is deleted only once its line has
  // gone out: a standard output that fails ends the run first.
  void FlushStandardOutput();
  // A key was read: the next FlushWhenDue writes at once.
  void NoteKeyRead() { flushAtOnce_ = true; }
  static constexpr int64_t kFlushIntervalMs = 50;
  static constexpr size_t kBlockLines = 64;
  // After the terminal was handed back meanwhile (a stop): the colour is
  // sent again, and the cursor's row is drawn again before anything else
  // is (the shell has written meanwhile, and fg leaves the cursor on a
  // fresh line). Async-signal-safe.
  void ResendColour();
  // Draws the cursor's row again from its first column, as it was drawn,
  // if a stop lost it, and leaves the cursor where it stood in it.
  void RedrawLostRow();
  // How long the last words below wait for a terminal that takes no
  // output: as long as it takes, or at most so many milliseconds (a way
  // out that must end even when nobody reads the terminal).
  static constexpr int kWaitAsLongAsItTakes = -1;
  // Leaves the terminal in its own colours; async-signal-safe.
  void WriteColourReset(int waitMs = kWaitAsLongAsItTakes) const;
  // Starts a new line on the terminal unless the cursor stands at the
  // start of one, as written out so far, so that what the shell writes
  // next has a line of its own; async-signal-safe.
  void EndOnFreshLine(int waitMs = kWaitAsLongAsItTakes) const;

  // A code's glyph as drawn: its bytes, three at most, and how many there
  // are. Four bytes in all, so a glyph is copied whole in one move.
  struct Glyph {
    char bytes[3];
    uint8_t length;
  };

 private:
  static constexpr size_t kBufferSize = 4096;

  // Bytes on their way to one file descriptor. A write that fails drops
  // what follows; on standard output the failure also ends the run.
  struct Sink {
    char bytes[kBufferSize];
    size_t count = 0;
    bool failed = false;
  };

  void FlushSink(Sink& sink, int fd);
  // Writes the sink's bytes out to its file, as they stand.
  void WriteOut(Sink& sink);
  void Put(Sink& sink, const char* bytes, size_t count);
  void Emit(const char* bytes, size_t count) { Put(screen_, bytes, count); }
  bool DrawsPlain() const { return style_.plain || !terminal_.IsOpen(); }
  void EmitColour();
  void PutGlyph(Sink& sink, uint8_t code);
  void EmitGlyph(uint8_t code) { PutGlyph(screen_, code); }
  void DrawPlain(Sink& sink, uint8_t code);
  void Remember(uint8_t code);
  void DrawOnTerminal(uint8_t code);
  void EmitClearToEndOfLine();
  bool KeepsProgressRow() const { return !DrawsPlain(); }
  void DrawOnRow(std::string_view text, uint8_t attr);
  void DrawWaitingPath();
  void ReleaseHeldRow();
  bool EndsPathRow(const uint8_t* codes, size_t count);
  // Plain text on the screen sink: the run has no terminal.
  void DrawPlainCodes(const uint8_t* codes, size_t count);
  // Drawing on a terminal, with the record beside it if one is kept.
  void DrawCodesOnTerminal(const uint8_t* codes, size_t count);

  const Terminal& terminal_;
  OutputStyle style_;
  const Glyph* glyphs_;  // code page 437 as the style draws it
  void (*onStandardOutputFailure_)(int error) = nullptr;
  bool flushAtOnce_ = true;  // until the first write, and after a key read
  int64_t lastFlushMs_ = 0;
  size_t linesWaiting_ = 0;  // line feeds drawn since the last write
  Sink screen_;              // the terminal, or standard output without one
  Sink record_;              // standard output beside a terminal that it is not
  bool recording_ = false;
  // Whether the cursor stands past the start of its row, as far as the
  // terminal has been sent.
  std::atomic<bool> lineOpen_{false};
  uint8_t currentAttr_ = 0x07;
  int sentAttr_ = -1;  // the colour the terminal is in; -1 when not known
  std::atomic<bool> colourLost_{false};
  std::atomic<bool> rowLost_{false};
  RowMemory row_;
  // A path drawn at the start of a row, not yet on the terminal: whether
  // its row holds only it is told by what comes next.
  std::string waitingPath_;
  uint8_t waitingAttr_ = 0x07;
  // The cursor stands at the start of a row that shows a directory's path,
  // its line feed and the clear after it held back.
  bool rowHeld_ = false;
  bool heldClear_ = false;
  uint8_t heldClearAttr_ = 0x07;
};
}  // namespace posix
