// SCRDUMP.COM: writes the screen (video mode, size, cursor and every cell
// of display page 0) to the file its argument names, as a screen image.
#include "helper.h"

namespace {
constexpr uint16_t kBiosDataSegment = 0x40;
constexpr uint16_t kLastRowOffset = 0x84;  // rows less one; 0 before EGA

struct ScreenImage {
  ScreenImageHeader header;
  uint8_t cells[kMaxScreenBytes];
};
ScreenImage image;
}  // namespace

uint8_t HelperMain() {
  char path[128];
  if (!FirstArgument(path)) return 1;
  uint16_t dx = 0;
  const uint16_t modeAndColumns = CallVideo(0x0F00, 0, 0, dx);
  ScreenImageHeader& h = image.header;
  h.videoMode = static_cast<uint8_t>(modeAndColumns) & 0x7F;
  h.columns = static_cast<uint8_t>(modeAndColumns >> 8);
  uint8_t lastRow = 0;
  FarRead(kBiosDataSegment, kLastRowOffset, &lastRow, 1);
  h.rows = static_cast<uint8_t>((lastRow == 0 ? 24 : lastRow) + 1);
  CallVideo(0x0300, 0, 0, dx);
  h.cursorRow = static_cast<uint8_t>(dx >> 8);
  h.cursorColumn = static_cast<uint8_t>(dx);
  const uint16_t bytes = static_cast<uint16_t>(2 * h.columns * h.rows);
  if (bytes > kMaxScreenBytes) return 1;
  FarRead(DisplaySegment(h.videoMode), 0, image.cells, bytes);
  return WriteWholeFile(path, &image, sizeof(h) + bytes) ? 0 : 1;
}
