// The console's plain output, as a run without a terminal writes it to a
// file: every code page 437 code in every drawing style, drawn in pieces
// of every size across the output buffer's end, and the line count that
// decides when a block is written out.
#include "platform/posix/terminal/console_output.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/shared/code_page_437.h"

namespace {
// Standard output sent to a temporary file while the object lives.
class CapturedOutput {
 public:
  CapturedOutput() : file_(tmpfile()), saved_(dup(STDOUT_FILENO)) {
    fflush(stdout);
    dup2(fileno(file_), STDOUT_FILENO);
  }
  ~CapturedOutput() {
    Release();
    fclose(file_);
  }
  CapturedOutput(const CapturedOutput&) = delete;
  CapturedOutput& operator=(const CapturedOutput&) = delete;
  // Standard output back where it was.
  void Release() {
    if (saved_ < 0) return;
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    saved_ = -1;
  }
  size_t Size() const {
    struct stat facts = {};
    fstat(fileno(file_), &facts);
    return static_cast<size_t>(facts.st_size);
  }
  std::string Text() const {
    std::string text(Size(), '\0');
    if (pread(fileno(file_), text.data(), text.size(), 0) < 0) text.clear();
    return text;
  }

 private:
  FILE* file_;
  int saved_;
};

// What plain output shows for a code: nothing for the codes that only
// move the cursor or ring the bell, a new line for a line feed, the
// marks >> and << as > and < where UTF-8 is not shown, and otherwise the
// code's character in UTF-8.
std::string PlainTextOf(uint8_t code, bool utf8) {
  if (code == kBell || code == kBackspace || code == kCarriageReturn) return "";
  if (code == kLineFeed) return "\n";
  if (!utf8 && code == 175) return ">";
  if (!utf8 && code == 174) return "<";
  char bytes[3];
  return std::string(bytes,
                     static_cast<size_t>(CodePage437ToUtf8(code, bytes)));
}

TEST(PlainConsoleOutput, EveryCodeInPiecesOfEverySize) {
  // Every code many times over, well past the buffer's size, so each of
  // the piece sizes below ends the buffer at another glyph.
  std::vector<uint8_t> codes;
  for (int round = 0; round < 40; ++round) {
    for (int code = 0; code < 256; ++code) {
      codes.push_back(static_cast<uint8_t>(code + round));
    }
  }
  for (const bool utf8 : {true, false}) {
    std::string expected;
    for (const uint8_t code : codes) expected += PlainTextOf(code, utf8);
    for (const size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{7},
                               size_t{255}, size_t{4096}, codes.size()}) {
      posix::Terminal noTerminal;
      posix::ConsoleOutput output(noTerminal);
      posix::OutputStyle style;
      style.utf8 = utf8;
      output.Start(style);
      CapturedOutput captured;
      for (size_t at = 0; at < codes.size(); at += piece) {
        output.DrawCodes(codes.data() + at, std::min(piece, codes.size() - at));
      }
      output.Flush();
      captured.Release();
      EXPECT_EQ(captured.Text(), expected)
          << "utf8 " << utf8 << ", pieces of " << piece;
    }
  }
}

TEST(PlainConsoleOutput, BlockGoesOutOnceEnoughLinesWait) {
  posix::Terminal noTerminal;
  posix::ConsoleOutput output(noTerminal);
  output.Start(posix::OutputStyle{});
  CapturedOutput captured;
  const uint8_t first[] = {'a', '\r', '\n'};
  output.DrawCodes(first, sizeof first);
  output.FlushWhenDue();  // the run's first output goes at once
  const size_t afterFirst = captured.Size();
  // Lines drawn in one piece and line by line count alike.
  const uint8_t line[] = {'l', 'i', 'n', 'e', '\r', '\n'};
  std::vector<uint8_t> lines;
  for (size_t i = 0; i + 2 < posix::ConsoleOutput::kBlockLines; ++i) {
    lines.insert(lines.end(), line, line + sizeof line);
  }
  output.DrawCodes(lines.data(), lines.size());
  output.DrawCodes(line, sizeof line);
  output.FlushWhenDue();
  const size_t oneLineShort = captured.Size();
  output.DrawCodes(line, sizeof line);
  output.FlushWhenDue();
  const size_t enoughLines = captured.Size();
  captured.Release();
  EXPECT_EQ(afterFirst, 2u);
  EXPECT_EQ(oneLineShort, afterFirst);
  EXPECT_EQ(enoughLines, afterFirst + posix::ConsoleOutput::kBlockLines * 5);
}
}  // namespace
