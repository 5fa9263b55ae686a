/*
 * Records the cells drawn on the cursor's row, each drawing overwriting the cell at the column and
 * advancing it.
 */
#include "platform/posix/terminal/row_memory.h"

namespace posix {
void RowMemory::Glyph(uint8_t code, uint8_t attr) {
  if (column_ >= kMaxCells) return;
  // The column can stand past the end after a line feed: at 5 in an empty row, five blanks go in
  // first.
  if (cells_.size() <= column_)
    cells_.resize(column_ + 1, {' ', clearAttr_, {}});
  cells_[column_++] = {code, attr, {}};
}

void RowMemory::HostCharacter(std::string_view utf8, uint8_t attr) {
  if (column_ >= kMaxCells) return;
  if (cells_.size() <= column_)
    cells_.resize(column_ + 1, {' ', clearAttr_, {}});
  cells_[column_++] = {0, attr, std::string(utf8)};
}

void RowMemory::LineFeed() {
  cells_.clear();
  // The column stays: blanks stand in the row up to it.
}

void RowMemory::ClearToEnd(uint8_t attr) {
  if (cells_.size() > column_) cells_.resize(column_);
  clearAttr_ = attr;
}
}  // namespace posix
