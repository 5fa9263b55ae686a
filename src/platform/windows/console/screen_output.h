// The console's screen buffer as the PC's text screen: the core's codes
// drawn at the cursor in console attributes (the PC's attribute byte is
// the console's), the codes a teletype acts on acted on here as the video
// firmware does, and the cells read back as display memory. Names are
// written as they are, in any script.
#pragma once

#include <stdint.h>
#include <windows.h>

#include <string>

namespace windows {

class ScreenOutput {
 public:
  // Over an open console output handle; the attribute found there is the
  // one put back at the end.
  void Open(HANDLE output);
  bool IsOpen() const { return output_ != nullptr; }
  HANDLE handle() const { return output_; }

  void SetAttribute(uint8_t attribute);
  // Bell, backspace, carriage return and line feed act; every other code
  // is drawn as its code page 437 glyph, wrapping after the last column
  // and scrolling up from the last row.
  void DrawCodes(const uint8_t* codes, size_t count);
  void DrawHostText(const std::wstring& text);
  // Blanks from the cursor to the end of its row, in the current
  // attribute; the cursor stays.
  void ClearRestOfRow();
  // Row of the cursor in the window, from 1.
  uint8_t CursorRow() const;
  // 1 (40 columns) for a window narrower than 80 columns, else 3.
  uint8_t VideoMode() const;
  // Display memory as the PC lays it out (a cell is a character byte and
  // an attribute byte, rows of 40 or 80 cells from the window's top row),
  // from byte offset on.
  void CopyDisplayMemory(uint16_t offset, uint8_t* dest, uint16_t count) const;
  // The console's own attribute and output mode back as they were found.
  void Restore() const;

 private:
  CONSOLE_SCREEN_BUFFER_INFO Info() const;
  void Write(const std::wstring& text);
  void LineFeed();
  void MoveTo(SHORT column, SHORT row);

  HANDLE output_ = nullptr;
  WORD found_ = 0x07;
  WORD attribute_ = 0x07;
  DWORD modeFound_ = ENABLE_PROCESSED_OUTPUT | ENABLE_WRAP_AT_EOL_OUTPUT;
};

}  // namespace windows
