/*
 * Keeps the text of the simulated screen as pairs of bytes, character then attribute, in the
 * memory that the video mode selects. Drawing, clearing, scrolling and filling write their cells
 * through Put. Teletype moves the cursor and goes through LineFeed, which scrolls on the last row.
 * Rows and columns count from 0 and must lie on the screen.
 */
#include "platform/sim/machine/virtual_pc.h"

namespace sim {

namespace {

// In 80 columns, row 1 column 2 gives 2 * (80 + 2) = 164, with its attribute at 165.
int Offset(const Screen& screen, int row, int column) {
  return 2 * (row * screen.Columns() + column);
}
}  // namespace

uint8_t Screen::CharAt(int row, int column) const {
  return Memory()[Offset(*this, row, column)];
}

uint8_t Screen::AttrAt(int row, int column) const {
  return Memory()[Offset(*this, row, column) + 1];
}

void Screen::Put(int row, int column, uint8_t character, uint8_t attr) {
  const int offset = Offset(*this, row, column);
  Memory()[offset] = character;
  Memory()[offset + 1] = attr;
}

void Screen::Teletype(uint8_t code) {
  switch (code) {
    case kBell:
      ++bells;
      return;
    case kBackspace:
      if (cursorColumn > 0) --cursorColumn;
      return;
    case kCarriageReturn:
      cursorColumn = 0;
      return;
    case kLineFeed:
      LineFeed();
      return;
    default:
      Put(cursorRow, cursorColumn, code, textAttr);
      // Wrapping at once keeps the cursor on a valid cell; a glyph in the bottom right corner
      // therefore scrolls immediately.
      if (++cursorColumn == Columns()) {
        cursorColumn = 0;
        LineFeed();
      }
  }
}

void Screen::ClearToEndOfRow() {
  for (int column = cursorColumn; column < Columns(); ++column) {
    Put(cursorRow, column, ' ', textAttr);
  }
}

void Screen::LineFeed() {
  if (cursorRow + 1 < rows) {
    ++cursorRow;
  } else {
    ScrollUp();
  }
}

void Screen::ScrollUp() {
  // Goes from the top down, so a row is copied up before it is overwritten.
  for (int row = 1; row < rows; ++row) {
    for (int column = 0; column < Columns(); ++column) {
      Put(row - 1, column, CharAt(row, column), AttrAt(row, column));
    }
  }
  for (int column = 0; column < Columns(); ++column) {
    Put(rows - 1, column, ' ', textAttr);
  }
}

void Screen::Fill(uint8_t attr) {
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < Columns(); ++column) {
      Put(row, column, ' ', attr);
    }
  }
}

}  // namespace sim
