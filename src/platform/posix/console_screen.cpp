// The video facts the colour scheme reads at start.
#include "platform/console.h"
#include "platform/posix/console_input.h"
#include "platform/posix/console_output.h"
#include "platform/posix/console_start.h"
#include "platform/posix/screen_snapshot.h"
#include "platform/posix/terminal.h"

namespace {
constexpr int kFullWidth = 80;
constexpr uint8_t kColourText80 = 3;
constexpr uint8_t kColourText40 = 1;
// Bits 4-5 = 10b: an 80-column colour adapter.
constexpr uint16_t kColourAdapterEquipment = 0x0020;

uint8_t videoMode = kColourText80;
}  // namespace

namespace posix {
void StartConsole() {
  StartTerminal();
  StartOutput();
  StartKeyboard();
  // A terminal narrower than 80 columns behaves as a 40-column mode.
  const bool narrow = TerminalColumns() < kFullWidth;
  videoMode = narrow ? kColourText40 : kColourText80;
  if (!HasTerminal()) return;
  const std::string vcsa = VcsaPathFor(OutputFd());
  if (!vcsa.empty()) LoadScreenFromVcsa(vcsa.c_str(), narrow ? 40 : 80);
}
}  // namespace posix

uint8_t ConsoleCursorRow() { return posix::ScreenCursorRow(); }

uint8_t ConsoleVideoMode() { return videoMode; }

uint16_t BiosEquipmentWord() { return kColourAdapterEquipment; }

void ReadDisplayMemory(bool, uint16_t offset, uint8_t* dest, uint16_t count) {
  // One screen serves as both adapters' memory.
  posix::CopyDisplayMemory(offset, dest, count);
}
