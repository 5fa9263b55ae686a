// PAINT.COM: sets the start screen of a test from the screen image file its
// argument names: the video mode (with 43 or 50 rows on a VGA when the
// image has them), every cell of display page 0, and the cursor. A
// graphics mode is only set: the program under test replaces it. Status 1
// when the file cannot be read or does not fit the mode.
#include "helper.h"

namespace {
struct ScreenImage {
  ScreenImageHeader header;
  uint8_t cells[kMaxScreenBytes];
};
ScreenImage image;

bool IsTextMode(uint8_t mode) { return mode <= 3 || mode == 7; }

void SetVideoMode(uint8_t mode, uint8_t rows) {
  uint16_t dx = 0;
  if (rows == 43) CallVideo(0x1201, 0x30, 0, dx);             // 350 scan lines
  CallVideo(mode, 0, 0, dx);                                  // function 00h
  if (rows == 43 || rows == 50) CallVideo(0x1112, 0, 0, dx);  // 8x8 font
}
}  // namespace

uint8_t HelperMain() {
  char path[128];
  if (!FirstArgument(path)) return 1;
  const int32_t count = ReadWholeFile(path, &image, sizeof(image));
  if (count < static_cast<int32_t>(sizeof(ScreenImageHeader))) return 1;
  const ScreenImageHeader& h = image.header;
  SetVideoMode(h.videoMode, h.rows);
  if (!IsTextMode(h.videoMode)) return 0;
  uint16_t dx = 0;
  const uint8_t columns =
      static_cast<uint8_t>(CallVideo(0x0F00, 0, 0, dx) >> 8);
  const uint16_t bytes = static_cast<uint16_t>(2 * h.columns * h.rows);
  if (h.keyCount != 0 || columns != h.columns ||
      count != static_cast<int32_t>(sizeof(h) + bytes))
    return 1;
  FarWrite(DisplaySegment(h.videoMode), 0, image.cells, bytes);
  dx = static_cast<uint16_t>(h.cursorRow << 8 | h.cursorColumn);
  CallVideo(0x0200, 0, 0, dx);
  return 0;
}
