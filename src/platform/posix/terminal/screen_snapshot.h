// The screen as it stood when the program started, read once so the
// colour scheme can follow the user's real colours. The Linux console
// shows its screen through /dev/vcsaN (character and attribute pairs plus
// the cursor); other terminals cannot be read and give a blank screen,
// in 07h or in the colour their own colours stand for, with the cursor
// on row 1.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace posix {
// The vcsa device of the Linux console behind fd, or "" for any other
// terminal.
std::string VcsaPathFor(int terminalFd);

class ScreenSnapshot {
 public:
  // Reads a vcsa image into rows of rowCells cells (80, or 40 in a
  // 40-column mode); false, leaving the blank screen, when it cannot.
  bool LoadFromVcsa(const char* path, int rowCells);
  // A blank screen in attr: where the command is not found, its colour is
  // taken from the blank cells.
  void PresentBlank(uint8_t attr);
  // Forgets what was loaded: the blank screen in 07h again.
  void Forget();

  // Row of the cursor, from 1.
  uint8_t CursorRow() const { return cursorRow_; }
  // count bytes of display memory from offset: character, attribute, ...
  void CopyDisplayMemory(uint16_t offset, uint8_t* dest, uint16_t count) const;

 private:
  static constexpr uint8_t kBlankAttr = 0x07;

  void Reshape(const std::vector<uint8_t>& image, int rowCells);

  std::vector<uint8_t> displayMemory_;  // empty: a blank screen
  uint8_t blankAttr_ = kBlankAttr;      // of the cells not loaded
  uint8_t cursorRow_ = 1;
};
}  // namespace posix
