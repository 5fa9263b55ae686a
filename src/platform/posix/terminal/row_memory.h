// The row the cursor stands on, as it was drawn since the last line feed:
// after a stop hands the terminal to the shell, the row (the question
// waiting for its answer) can be drawn again.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace posix {
struct Cell {
  uint8_t code;
  uint8_t attr;
  std::string host;  // a character of host text instead of code: its UTF-8
};

class RowMemory {
 public:
  // A glyph drawn at the cursor, which then advances.
  void Glyph(uint8_t code, uint8_t attr);
  // A character of host text (its UTF-8 bytes) drawn at the cursor.
  void HostCharacter(std::string_view utf8, uint8_t attr);
  void CarriageReturn() { column_ = 0; }
  void Backspace() {
    if (column_ > 0) --column_;
  }
  // A line feed: the cursor is on a new, unwritten row.
  void LineFeed();
  // Blanks from the cursor to the end of the row.
  void ClearToEnd(uint8_t attr);

  // The cells from the row's start to the last one written.
  const std::vector<Cell>& Cells() const { return cells_; }
  size_t Column() const { return column_; }
  // The colour the row was last cleared in.
  uint8_t ClearAttr() const { return clearAttr_; }

 private:
  // A row longer than this wrapped many times; its start is let go.
  static constexpr size_t kMaxCells = 1024;

  std::vector<Cell> cells_;
  size_t column_ = 0;
  uint8_t clearAttr_ = 0x07;
};
}  // namespace posix
