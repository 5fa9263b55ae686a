/*
 * Checks how a console image file becomes PC display memory, two bytes a cell, character then
 * attribute. WriteVcsa builds the image in a temporary file, LoadFromVcsa reads it for a given
 * mode width, and Memory copies cells back out for comparison. TearDown removes only the file
 * named in path_, so a test has to store its path there.
 */
#include "platform/posix/terminal/screen_snapshot.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {
// A vcsa image: lines, columns, cursor x and y, then character and
// attribute of every cell.
std::string WriteVcsa(int lines, int columns, int cursorX, int cursorY,
                      const std::vector<std::string>& rows, uint8_t attr) {
  std::string image = {static_cast<char>(lines), static_cast<char>(columns),
                       static_cast<char>(cursorX), static_cast<char>(cursorY)};
  for (int row = 0; row < lines; ++row) {
    for (int column = 0; column < columns; ++column) {
      // Missing rows and short ones are padded with blanks, so the image is always complete: 25 by
      // 80 gives 4 + 25 * 80 * 2 = 4004 bytes.
      const std::string text =
          row < static_cast<int>(rows.size()) ? rows[row] : "";
      image.push_back(column < static_cast<int>(text.size()) ? text[column]
                                                             : ' ');
      image.push_back(static_cast<char>(attr));
    }
  }
  // A writable array, because mkstemp replaces the X's in place.
  char path[] = "/tmp/vume-vcsa-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, image.data(), image.size()),
            static_cast<ssize_t>(image.size()));
  close(fd);
  return path;
}

class ScreenSnapshot : public ::testing::Test {
 protected:
  void TearDown() override {
    if (!path_.empty()) unlink(path_.c_str());
  }

  std::vector<uint8_t> Memory(uint16_t offset, uint16_t count) const {
    std::vector<uint8_t> bytes(count);
    screen_.CopyDisplayMemory(offset, bytes.data(), count);
    return bytes;
  }

  posix::ScreenSnapshot screen_;
  std::string path_;
};

TEST_F(ScreenSnapshot, WithoutAConsoleTheScreenIsBlankIn07h) {
  EXPECT_EQ(screen_.CursorRow(), 1);
  EXPECT_EQ(Memory(2000, 4), (std::vector<uint8_t>{' ', 0x07, ' ', 0x07}));
}

TEST_F(ScreenSnapshot, VcsaGivesCellsAndCursor) {
  // The image counts cursor rows from 0 and CursorRow from 1, so 3 is read back as 4.
  path_ = WriteVcsa(25, 80, 0, 3, {"", "", "C:\\>vume"}, 0x1F);
  ASSERT_TRUE(screen_.LoadFromVcsa(path_.c_str(), 80));
  EXPECT_EQ(screen_.CursorRow(), 4);
  // Row 3, column 5: the v, white on blue.
  EXPECT_EQ(Memory(2 * (2 * 80 + 4), 2), (std::vector<uint8_t>{'v', 0x1F}));
}

TEST_F(ScreenSnapshot, WiderConsoleRowsAreCutToTheModesWidth) {
  // The 90 letters reach past column 80, so a load that failed to cut the row would put an a in
  // cell 80.
  path_ = WriteVcsa(2, 100, 0, 1, {std::string(90, 'a'), "b"}, 0x4E);
  ASSERT_TRUE(screen_.LoadFromVcsa(path_.c_str(), 80));
  // Cell 80 is the first cell of the second row, not column 81 of the first.
  EXPECT_EQ(Memory(2 * 80, 2), (std::vector<uint8_t>{'b', 0x4E}));
}

TEST_F(ScreenSnapshot, ATruncatedImageLeavesTheBlankScreen) {
  char path[] = "/tmp/vume-vcsa-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // Announces 25 by 80 cells but holds just one, whose x must not show up in cell 0 after the
  // failed load.
  const char header[] = {25, 80, 0, 3, 'x', 0x1F};
  ASSERT_EQ(write(fd, header, sizeof header),
            static_cast<ssize_t>(sizeof header));
  close(fd);
  path_ = path;
  EXPECT_FALSE(screen_.LoadFromVcsa(path, 80));
  EXPECT_EQ(Memory(0, 2), (std::vector<uint8_t>{' ', 0x07}));
}
}  // namespace
