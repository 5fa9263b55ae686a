/*
 * Translates between a simulated screen and the flat byte image shared with the DOS helpers.
 * Writing emits a header and cells with no keys; reading takes the header first, then the keys it
 * counts, and accepts the rest only if it is exactly the cells.
 */
#include "screen_file.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dosbox {

namespace {
// Byte offsets of the header fields.
enum HeaderField {
  // The order must match ScreenImageHeader in helper.h, since each enumerator's value is its byte
  // offset.
  kVideoMode,
  kColumns,
  kRows,
  kCursorRow,
  kCursorColumn,
  kKeyCount,
  kExitStatus,
  kExitKind,
  kHeaderSize
};

int ScreenBytes(const sim::Screen& screen) {
  // Two bytes per cell, character and attribute: 80 columns by 25 rows take 4000.
  return 2 * screen.Columns() * screen.rows;
}
}  // namespace

void WriteStartScreen(const sim::Screen& screen, const std::string& path) {
  // The zero fill leaves the key count at 0, and PAINT.COM rejects a text screen with any other
  // count.
  std::string bytes(kHeaderSize, '\0');
  bytes[kVideoMode] = static_cast<char>(screen.videoMode);
  bytes[kColumns] = static_cast<char>(screen.Columns());
  bytes[kRows] = static_cast<char>(screen.rows);
  bytes[kCursorRow] = static_cast<char>(screen.cursorRow);
  bytes[kCursorColumn] = static_cast<char>(screen.cursorColumn);
  const auto& memory = screen.Memory();
  bytes.append(memory.begin(), memory.begin() + ScreenBytes(screen));
  std::ofstream file(path, std::ios::binary);
  file << bytes;
  if (!file) throw std::runtime_error("cannot write " + path);
}

ScreenDump ReadScreenDump(const std::string& path, bool monochromeAdapter) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("no screen dump: " + path);
  const std::string bytes((std::istreambuf_iterator<char>(file)),
                          std::istreambuf_iterator<char>());
  auto byte = [&bytes](size_t at) { return static_cast<uint8_t>(bytes[at]); };
  if (bytes.size() < kHeaderSize)
    throw std::runtime_error("screen dump too short");
  ScreenDump dump;
  sim::Screen& screen = dump.screen;
  screen.videoMode = byte(kVideoMode);
  screen.rows = byte(kRows);
  screen.monochromeAdapter = monochromeAdapter;
  screen.cursorRow = byte(kCursorRow);
  screen.cursorColumn = byte(kCursorColumn);
  dump.exitStatus = byte(kExitStatus);
  size_t at = kHeaderSize;
  // The size test keeps a truncated key list from being read past its end. Keys are little-endian:
  // bytes 0D 1C become 0x1C0D.
  for (int i = 0; i < byte(kKeyCount) && at + 1 < bytes.size(); ++i, at += 2)
    dump.keysLeft.push_back(
        static_cast<uint16_t>(byte(at) | byte(at + 1) << 8));
  // Two keys and an 80 by 25 screen need 8 + 4 + 4000 bytes. Requiring an exact fit also bounds
  // the copy below.
  if (byte(kColumns) != screen.Columns() ||
      bytes.size() - at != static_cast<size_t>(ScreenBytes(screen)))
    throw std::runtime_error("screen dump does not fit its video mode");
  std::copy(bytes.begin() + static_cast<long>(at), bytes.end(),
            screen.Memory().begin());
  return dump;
}

}  // namespace dosbox
