// SCRDUMP.COM: writes the screen (video mode, size, cursor and every cell
// of display page 0), the keystrokes left in the BIOS buffer and the exit
// status of the program that ran before it to the file its argument names,
// as a screen image.
#include "helper.h"

namespace {
constexpr uint16_t kBiosDataSegment = 0x40;
constexpr uint16_t kKeyboardHeadOffset = 0x1A;    // head, then tail
constexpr uint16_t kKeyboardBufferBounds = 0x80;  // start, then end
constexpr uint16_t kLastRowOffset = 0x84;         // rows less one; 0 before EGA

struct ScreenImage {
  ScreenImageHeader header;
  uint16_t keys[kMaxKeys];
  uint8_t cells[kMaxScreenBytes];
};
ScreenImage image;

// Copies the waiting keystrokes without taking them out of the buffer.
uint8_t ReadWaitingKeys(uint16_t* keys) {
  uint16_t headAndTail[2];
  uint16_t bounds[2];
  FarRead(kBiosDataSegment, kKeyboardHeadOffset, headAndTail, 4);
  FarRead(kBiosDataSegment, kKeyboardBufferBounds, bounds, 4);
  uint8_t count = 0;
  for (uint16_t at = headAndTail[0]; at != headAndTail[1] && count < kMaxKeys;
       ++count) {
    FarRead(kBiosDataSegment, at, &keys[count], 2);
    at = static_cast<uint16_t>(at + 2);
    if (at >= bounds[1]) at = bounds[0];
  }
  return count;
}

void ReadExitStatus(ScreenImageHeader& h) {
  uint16_t ax = 0x4D00;
  asm volatile("int $0x21" : "+a"(ax) : : "cc");
  h.exitStatus = static_cast<uint8_t>(ax);
  h.exitKind = static_cast<uint8_t>(ax >> 8);
}
}  // namespace

uint8_t HelperMain() {
  char path[128];
  if (!FirstArgument(path)) return 1;
  ScreenImageHeader& h = image.header;
  ReadExitStatus(h);
  uint16_t dx = 0;
  const uint16_t modeAndColumns = CallVideo(0x0F00, 0, 0, dx);
  h.videoMode = static_cast<uint8_t>(modeAndColumns) & 0x7F;
  h.columns = static_cast<uint8_t>(modeAndColumns >> 8);
  uint8_t lastRow = 0;
  FarRead(kBiosDataSegment, kLastRowOffset, &lastRow, 1);
  h.rows = static_cast<uint8_t>((lastRow == 0 ? 24 : lastRow) + 1);
  CallVideo(0x0300, 0, 0, dx);
  h.cursorRow = static_cast<uint8_t>(dx >> 8);
  h.cursorColumn = static_cast<uint8_t>(dx);
  h.keyCount = ReadWaitingKeys(image.keys);
  const uint16_t bytes = static_cast<uint16_t>(2 * h.columns * h.rows);
  if (bytes > kMaxScreenBytes) return 1;
  // The file holds only the keys that wait: the cells follow them.
  uint8_t* cells = reinterpret_cast<uint8_t*>(&image.keys[h.keyCount]);
  FarRead(DisplaySegment(h.videoMode), 0, cells, bytes);
  const uint16_t size =
      static_cast<uint16_t>(cells + bytes - reinterpret_cast<uint8_t*>(&image));
  return WriteWholeFile(path, &image, size) ? 0 : 1;
}
