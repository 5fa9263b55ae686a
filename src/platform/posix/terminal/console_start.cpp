// The video facts the colour scheme reads at start, and the output style.
#include "platform/posix/terminal/console_start.h"

#include <chrono>
#include <string>

#include "platform/backend.h"
#include "platform/posix/terminal/colour_query.h"
#include "platform/posix/terminal/console_input.h"
#include "platform/posix/terminal/console_output.h"
#include "platform/posix/terminal/screen_snapshot.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/terminal_colours.h"
#include "platform/posix/terminal/terminal_traits.h"

namespace {
constexpr int kFullWidth = 80;
constexpr uint8_t kColourText80 = 3;
constexpr uint8_t kColourText40 = 1;
// Bits 4-5 = 10b: an 80-column colour adapter.
constexpr uint16_t kColourAdapterEquipment = 0x0020;
// Long enough for a terminal at the end of a network link, short enough
// not to be noticed; terminals that answer end the wait at once.
constexpr auto kColourQueryWait = std::chrono::milliseconds(100);

uint8_t videoMode = kColourText80;

// Finds the colour the user works in and how to show the PC's colours.
// The Linux console's screen can be read; other terminals are asked for
// their colours, which then stand as the colour of a blank screen. A
// terminal that does not answer keeps the blank screen in 07h and the
// standard mapping.
posix::ColourMapping FindUserColours(const posix::TerminalTraits& traits,
                                     int rowCells) {
  using namespace posix;
  const std::string vcsa = VcsaPathFor(OutputFd());
  if (!vcsa.empty() && LoadScreenFromVcsa(vcsa.c_str(), rowCells)) {
    return ColourMapping();
  }
  if (traits.linuxConsole) return ColourMapping();  // it does not answer
  std::string received;
  const ColourAnswers answers =
      AskTerminalColours(OutputFd(), kColourQueryWait, received);
  TakeTypedBytes(received);
  if (!answers.background) return ColourMapping();
  const Rgb background = *answers.background;
  const TerminalColours colours = {
      answers.foreground.value_or(ReadableOn(background)), background};
  PresentBlankScreen(PromptAttrFor(colours));
  return MappingFor(colours);
}
}  // namespace

namespace posix {
void StartConsole(int terminalFd) {
  ForgetScreen();
  StartTerminal(terminalFd);
  StartKeyboard();
  // A terminal narrower than 80 columns behaves as a 40-column mode.
  const bool narrow = TerminalColumns() < kFullWidth;
  videoMode = narrow ? kColourText40 : kColourText80;
  const TerminalTraits traits = ReadTerminalTraits();
  OutputStyle style;
  style.utf8 = traits.utf8;
  style.plain = !HasTerminal() || !traits.speaksAnsiColours;
  style.colours = !style.plain && traits.coloursWanted;
  if (style.colours) style.mapping = FindUserColours(traits, narrow ? 40 : 80);
  StartOutput(style);
}
}  // namespace posix

uint8_t posix::VideoMode() { return videoMode; }

uint16_t posix::EquipmentWord() { return kColourAdapterEquipment; }
