// The video facts the colour scheme reads at start, and the output style.
#include <chrono>
#include <string>

#include "platform/posix/terminal/colour_query.h"
#include "platform/posix/terminal/console.h"
#include "platform/posix/terminal/terminal_colours.h"
#include "platform/posix/terminal/terminal_traits.h"

namespace posix {
namespace {
constexpr int kFullWidth = 80;
constexpr uint8_t kColourText80 = 3;
constexpr uint8_t kColourText40 = 1;
// Bits 4-5 = 10b: an 80-column colour adapter.
constexpr uint16_t kColourAdapterEquipment = 0x0020;
// Long enough for a terminal at the end of a network link, short enough
// not to be noticed; terminals that answer end the wait at once.
constexpr auto kColourQueryWait = std::chrono::milliseconds(100);

// Finds the colour the user works in and how to show the PC's colours.
// The Linux console's screen can be read; other terminals are asked for
// their colours, which then stand as the colour of a blank screen. A
// terminal that does not answer keeps the blank screen in 07h and the
// standard mapping.
ColourMapping FindUserColours(Console& console, const TerminalTraits& traits,
                              int rowCells) {
  const int fd = console.terminal.OutputFd();
  const std::string vcsa = VcsaPathFor(fd);
  if (!vcsa.empty() && console.screen.LoadFromVcsa(vcsa.c_str(), rowCells)) {
    return ColourMapping();
  }
  if (traits.linuxConsole) return ColourMapping();  // it does not answer
  std::string received;
  const ColourAnswers answers =
      AskTerminalColours(fd, kColourQueryWait, received);
  console.input.TakeTypedBytes(received);
  if (!answers.background) return ColourMapping();
  const Rgb background = *answers.background;
  const TerminalColours colours = {
      answers.foreground.value_or(ReadableOn(background)), background};
  console.screen.PresentBlank(PromptAttrFor(colours));
  return MappingFor(colours);
}
}  // namespace

void Console::Start(int terminalFd, bool keys) {
  screen.Forget();
  terminal.Start(terminalFd, input.CtrlCInterrupts());
  input.Start(keys);
  // A terminal narrower than 80 columns behaves as a 40-column mode.
  const bool narrow = terminal.Columns() < kFullWidth;
  videoMode = narrow ? kColourText40 : kColourText80;
  const TerminalTraits traits = ReadTerminalTraits();
  OutputStyle style;
  style.utf8 = traits.utf8;
  style.plain = !terminal.IsOpen() || !traits.speaksAnsiColours;
  style.colours = !style.plain && traits.coloursWanted;
  if (style.colours) {
    style.mapping = FindUserColours(*this, traits, narrow ? 40 : 80);
  }
  output.Start(style);
}

uint16_t Console::EquipmentWord() { return kColourAdapterEquipment; }
}  // namespace posix
