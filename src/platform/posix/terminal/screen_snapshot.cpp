/*
 * Finds the vcsa device behind a terminal, reads its image and serves it as PC display memory.
 * LoadFromVcsa checks the image's size before Reshape indexes into it, and stores nothing until
 * then, so a failed load keeps the earlier state. CopyDisplayMemory then reads the reshaped rows
 * and makes up blank cells beyond them.
 */
#include "platform/posix/terminal/screen_snapshot.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace posix {
namespace {
constexpr unsigned kVirtualConsoleMajor = 4;
constexpr unsigned kLastVirtualConsole = 63;
constexpr uint8_t kBlank = ' ';
constexpr int kVcsaHeader = 4;  // lines, columns, cursor x, cursor y

bool ReadWhole(int fd, std::vector<uint8_t>& bytes) {
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0) return false;
    if (got == 0) return true;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
}
}  // namespace

// Lays the console's rows out as rows of rowCells cells, cutting wider
// rows and padding narrower ones with blanks.
void ScreenSnapshot::Reshape(const std::vector<uint8_t>& image, int rowCells) {
  const int lines = image[0];
  const int columns = image[1];
  // Every byte starts as a blank character, so the loop must set the attribute even of padding
  // cells.
  displayMemory_.assign(static_cast<size_t>(lines) * rowCells * 2, kBlank);
  for (int row = 0; row < lines; ++row) {
    for (int column = 0; column < rowCells; ++column) {
      uint8_t* cell = &displayMemory_[(row * rowCells + column) * 2];
      cell[1] = kBlankAttr;
      if (column >= columns) continue;
      const uint8_t* source =
          &image[kVcsaHeader + (row * columns + column) * 2];
      cell[0] = source[0];
      cell[1] = source[1];
    }
  }
  cursorRow_ = static_cast<uint8_t>(image[3] + 1);
}

std::string VcsaPathFor(int terminalFd) {
  unsigned int device = 0;
  // The ioctl gives the terminal's real device number, even where the descriptor was opened
  // through /dev/tty.
  if (ioctl(terminalFd, TIOCGDEV, &device) != 0) return "";
  if (major(device) != kVirtualConsoleMajor) return "";
  const unsigned console = minor(device);
  if (console == 0) return "/dev/vcsa";
  // Under major 4, minors from 64 on are serial ports, which have no screen to read.
  if (console > kLastVirtualConsole) return "";
  return "/dev/vcsa" + std::to_string(console);
}

bool ScreenSnapshot::LoadFromVcsa(const char* path, int rowCells) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::vector<uint8_t> image;
  const bool read = ReadWhole(fd, image);
  close(fd);
  if (!read || image.size() < kVcsaHeader) return false;
  const size_t cells = static_cast<size_t>(image[0]) * image[1];
  // An 80 by 25 screen needs 4 + 2 * 2000 = 4004 bytes; Reshape would read past the end of a
  // shorter image.
  if (image.size() < kVcsaHeader + 2 * cells) return false;
  Reshape(image, rowCells);
  return true;
}

void ScreenSnapshot::PresentBlank(uint8_t attr) {
  Forget();
  blankAttr_ = attr;
}

void ScreenSnapshot::Forget() {
  displayMemory_.clear();
  blankAttr_ = kBlankAttr;
  cursorRow_ = 1;
}

void ScreenSnapshot::CopyDisplayMemory(uint16_t offset, uint8_t* dest,
                                       uint16_t count) const {
  for (uint32_t i = 0; i < count; ++i) {
    // In 32 bits the sum cannot wrap: offset 65535 plus 1 gives 65536, not the first cell again.
    const uint32_t at = offset + i;
    if (at < displayMemory_.size()) {
      dest[i] = displayMemory_[at];
    } else {
      dest[i] = (at % 2 == 0) ? kBlank : blankAttr_;
    }
  }
}
}  // namespace posix
