// PAINT.COM: sets the start screen of a test from the screen image file its
// argument names: the video mode, every cell of display page 0, and the
// cursor. Status 1 when the file cannot be read or does not fit the mode.
#include "helper.h"

namespace {
struct ScreenImage {
  ScreenImageHeader header;
  uint8_t cells[kMaxScreenBytes];
};
ScreenImage image;
}  // namespace

uint8_t HelperMain() {
  char path[128];
  if (!FirstArgument(path)) return 1;
  const int32_t count = ReadWholeFile(path, &image, sizeof(image));
  if (count < static_cast<int32_t>(sizeof(ScreenImageHeader))) return 1;
  const ScreenImageHeader& h = image.header;
  uint16_t dx = 0;
  CallVideo(h.videoMode, 0, 0, dx);  // function 00h: set the mode
  const uint16_t columns =
      static_cast<uint16_t>(CallVideo(0x0F00, 0, 0, dx) >> 8);
  const uint16_t bytes = static_cast<uint16_t>(2 * h.columns * h.rows);
  if (columns != h.columns || count != static_cast<int32_t>(sizeof(h) + bytes))
    return 1;
  FarWrite(DisplaySegment(h.videoMode), 0, image.cells, bytes);
  dx = static_cast<uint16_t>(h.cursorRow << 8 | h.cursorColumn);
  CallVideo(0x0200, 0, 0, dx);
  return 0;
}
