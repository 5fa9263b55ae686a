/*
 * Draws screen codes and host text at the cursor of a console buffer, and reads the cells back as
 * display memory. DrawCodes gathers glyphs into runs for Write, which fills one row at a time and
 * calls LineFeed to reach the next; LineFeed scrolls at the bottom. Open comes first: it notes the
 * attribute and mode that Restore puts back, and turns off the console's own wrapping, on which
 * Write relies. The cursor's position is not kept here but asked of the console through Info.
 */
#include "platform/windows/console/screen_output.h"

#include "platform/shared/code_page_437.h"

namespace windows {
namespace {
constexpr uint8_t kBell = 7;
constexpr uint8_t kBackspace = 8;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kCarriageReturn = 13;

// One wchar_t is enough, as the glyphs of code page 437 lie below U+10000.
wchar_t GlyphOf(uint8_t code) {
  char utf8[4];
  const int length = CodePage437ToUtf8(code, utf8);
  uint32_t codePoint = L'?';
  DecodeUtf8(std::string_view(utf8, length), 0, codePoint);
  return static_cast<wchar_t>(codePoint);
}

// Both edges belong to the window: 0 to 79 is 80 columns.
int Columns(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  return info.srWindow.Right - info.srWindow.Left + 1;
}
}  // namespace

void ScreenOutput::Open(HANDLE output) {
  output_ = output;
  found_ = Info().wAttributes;
  attribute_ = found_;
  // The cursor stays in the last column after a character there; Write
  // goes on to the next row itself.
  if (GetConsoleMode(output_, &modeFound_))
    SetConsoleMode(output_, modeFound_ & ~ENABLE_WRAP_AT_EOL_OUTPUT);
}

CONSOLE_SCREEN_BUFFER_INFO ScreenOutput::Info() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  GetConsoleScreenBufferInfo(output_, &info);
  return info;
}

void ScreenOutput::SetAttribute(uint8_t attribute) {
  attribute_ = attribute;
  SetConsoleTextAttribute(output_, attribute_);
}

// Text goes up to the end of the cursor's row at a time; the row after
// is reached as a line feed reaches it, so a screen scrolled by a long
// line gets its new row in the current colour, as on the PC.
void ScreenOutput::Write(const std::wstring& text) {
  size_t at = 0;
  while (at < text.size()) {
    const CONSOLE_SCREEN_BUFFER_INFO info = Info();
    // Counted to the end of the buffer's row, not the window's. With 80 columns and the cursor in
    // column 78, five characters go out as two and then three.
    const size_t room =
        static_cast<size_t>(info.dwSize.X - info.dwCursorPosition.X);
    const size_t count = text.size() - at < room ? text.size() - at : room;
    DWORD written = 0;
    // A call that takes no characters must end the loop, or it would go round without advancing.
    if (!WriteConsoleW(output_, text.data() + at, static_cast<DWORD>(count),
                       &written, nullptr) ||
        written == 0)
      return;
    at += written;
    // The row is full and the cursor still stands in its last column, so the step to the next row
    // is made here, even when the text ends with the row.
    if (written == room) {
      MoveTo(0, info.dwCursorPosition.Y);
      LineFeed();
    }
  }
}

void ScreenOutput::MoveTo(SHORT column, SHORT row) {
  SetConsoleCursorPosition(output_, COORD{column, row});
}

void ScreenOutput::LineFeed() {
  const CONSOLE_SCREEN_BUFFER_INFO info = Info();
  const SHORT last = static_cast<SHORT>(info.dwSize.Y - 1);
  if (info.dwCursorPosition.Y < last) {
    MoveTo(info.dwCursorPosition.X,
           static_cast<SHORT>(info.dwCursorPosition.Y + 1));
    return;
  }
  // Up one row from the bottom: the new row blank in the current colour.
  const SMALL_RECT moved = {0, 1, static_cast<SHORT>(info.dwSize.X - 1), last};
  CHAR_INFO fill;
  fill.Char.UnicodeChar = L' ';
  fill.Attributes = attribute_;
  // Row 1 lands on row 0, whose old text is lost. The scroll leaves the cursor alone, so it ends
  // up on the new blank row in the same column.
  ScrollConsoleScreenBufferW(output_, &moved, nullptr, COORD{0, 0}, &fill);
}

void ScreenOutput::DrawCodes(const uint8_t* codes, size_t count) {
  std::wstring run;
  for (size_t i = 0; i < count; ++i) {
    const uint8_t code = codes[i];
    const bool acts = code == kBell || code == kBackspace ||
                      code == kLineFeed || code == kCarriageReturn;
    if (!acts) {
      run += GlyphOf(code);
      continue;
    }
    // The glyphs so far must be on the screen first, since the code acts from where they leave the
    // cursor.
    Write(run);
    run.clear();
    const CONSOLE_SCREEN_BUFFER_INFO info = Info();
    const COORD at = info.dwCursorPosition;
    if (code == kBell) {
      DWORD written = 0;
      WriteConsoleW(output_, L"\a", 1, &written, nullptr);
    } else if (code == kBackspace) {
      // Backspace only moves the cursor: the cell keeps its character, and column 0 is as far as
      // it goes.
      if (at.X > 0) MoveTo(static_cast<SHORT>(at.X - 1), at.Y);
    } else if (code == kCarriageReturn) {
      MoveTo(0, at.Y);
    } else {
      LineFeed();
    }
  }
  Write(run);
}

void ScreenOutput::DrawHostText(const std::wstring& text) { Write(text); }

void ScreenOutput::ClearRestOfRow() {
  const CONSOLE_SCREEN_BUFFER_INFO info = Info();
  const COORD at = info.dwCursorPosition;
  const DWORD cells = static_cast<DWORD>(info.dwSize.X - at.X);
  DWORD done = 0;
  FillConsoleOutputCharacterW(output_, L' ', cells, at, &done);
  FillConsoleOutputAttribute(output_, attribute_, cells, at, &done);
}

uint8_t ScreenOutput::CursorRow() const {
  const CONSOLE_SCREEN_BUFFER_INFO info = Info();
  // A cursor in buffer row 120 with the window's top at 100 is in row 21. The result is held to 1
  // to 255 to fit the byte.
  const int row = info.dwCursorPosition.Y - info.srWindow.Top + 1;
  return static_cast<uint8_t>(row < 1 ? 1 : (row > 255 ? 255 : row));
}

uint8_t ScreenOutput::VideoMode() const { return Columns(Info()) < 80 ? 1 : 3; }

void ScreenOutput::CopyDisplayMemory(uint16_t offset, uint8_t* dest,
                                     uint16_t count) const {
  const CONSOLE_SCREEN_BUFFER_INFO info = Info();
  const int columns = Columns(info) < 80 ? 40 : 80;
  for (uint16_t i = 0; i < count; ++i) {
    // With 80 columns, offset 162 is cell 81: row 1, column 1 of the window, and its character
    // byte, as the offset is even.
    const int cell = (offset + i) / 2;
    const SHORT row = static_cast<SHORT>(info.srWindow.Top + cell / columns);
    const SHORT column =
        static_cast<SHORT>(info.srWindow.Left + cell % columns);
    // What a position outside the buffer reads as: a blank in attribute 0x07.
    CHAR_INFO read{};
    read.Char.UnicodeChar = L' ';
    read.Attributes = 0x07;
    if (row < info.dwSize.Y && column < info.dwSize.X) {
      SMALL_RECT rect = {column, row, column, row};
      ReadConsoleOutputW(output_, &read, COORD{1, 1}, COORD{0, 0}, &rect);
    }
    if ((offset + i) % 2 == 1) {
      dest[i] = static_cast<uint8_t>(read.Attributes & 0xFF);
    } else if (!UnicodeToCodePage437(read.Char.UnicodeChar, &dest[i]) ||
               dest[i] < 0x20) {
      // An empty cell reads as a blank; a character without a code, or with one below 0x20, reads
      // as "?".
      dest[i] = read.Char.UnicodeChar == 0 ? ' ' : '?';
    }
  }
}

void ScreenOutput::Restore() const {
  if (output_ == nullptr) return;
  SetConsoleTextAttribute(output_, found_);
  SetConsoleMode(output_, modeFound_);
}

}  // namespace windows
