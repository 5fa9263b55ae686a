#include "platform/posix/terminal/screen_snapshot.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <vector>

namespace posix {
namespace {
constexpr unsigned kVirtualConsoleMajor = 4;
constexpr unsigned kLastVirtualConsole = 63;
constexpr uint8_t kBlank = ' ';
constexpr uint8_t kBlankAttr = 0x07;
constexpr int kVcsaHeader = 4;  // lines, columns, cursor x, cursor y

std::vector<uint8_t> displayMemory;  // empty: a blank screen
uint8_t blankAttr = kBlankAttr;      // of the cells not loaded
uint8_t cursorRow = 1;

bool ReadWhole(int fd, std::vector<uint8_t>& bytes) {
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}

// Lays the console's rows out as rows of rowCells cells, cutting wider
// rows and padding narrower ones with blanks.
void Reshape(const std::vector<uint8_t>& image, int rowCells) {
  const int lines = image[0];
  const int columns = image[1];
  displayMemory.assign(static_cast<size_t>(lines) * rowCells * 2, kBlank);
  for (int row = 0; row < lines; ++row) {
    for (int column = 0; column < rowCells; ++column) {
      uint8_t* cell = &displayMemory[(row * rowCells + column) * 2];
      cell[1] = kBlankAttr;
      if (column >= columns) continue;
      const uint8_t* source =
          &image[kVcsaHeader + (row * columns + column) * 2];
      cell[0] = source[0];
      cell[1] = source[1];
    }
  }
  cursorRow = static_cast<uint8_t>(image[3] + 1);
}
}  // namespace

std::string VcsaPathFor(int terminalFd) {
  unsigned int device = 0;
  if (ioctl(terminalFd, TIOCGDEV, &device) != 0) return "";
  if (major(device) != kVirtualConsoleMajor) return "";
  const unsigned console = minor(device);
  if (console == 0) return "/dev/vcsa";
  if (console > kLastVirtualConsole) return "";
  return "/dev/vcsa" + std::to_string(console);
}

bool LoadScreenFromVcsa(const char* path, int rowCells) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<uint8_t> image;
  const bool read = ReadWhole(fd, image);
  close(fd);
  if (!read || image.size() < kVcsaHeader) return false;
  const size_t cells = static_cast<size_t>(image[0]) * image[1];
  if (image.size() < kVcsaHeader + 2 * cells) return false;
  Reshape(image, rowCells);
  return true;
}

void PresentBlankScreen(uint8_t attr) {
  ForgetScreen();
  blankAttr = attr;
}

void ForgetScreen() {
  displayMemory.clear();
  blankAttr = kBlankAttr;
  cursorRow = 1;
}

uint8_t ScreenCursorRow() { return cursorRow; }

void CopyDisplayMemory(uint16_t offset, uint8_t* dest, uint16_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t at = offset + i;
    if (at < displayMemory.size()) {
      dest[i] = displayMemory[at];
    } else {
      dest[i] = (at % 2 == 0) ? kBlank : blankAttr;
    }
  }
}
}  // namespace posix
