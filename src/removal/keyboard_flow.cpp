#include "removal/keyboard_flow.h"

#include "colours/colour_scheme.h"
#include "platform/backend.h"
#include "run/exit_path.h"
#include "run/run_state.h"

namespace {
constexpr uint8_t kCtrlQ = 17;
constexpr uint8_t kCtrlS = 19;

[[noreturn]] void EndRunByUser() {
  RestoreScreenColour();
  EndProcessOnUserStop(RunExitStatus());
}

// Nothing marks the pause on the screen; only Ctrl-Q or Ctrl-C end it.
void Pause() {
  for (;;) {
    const uint8_t key = ConsoleReadKey();
    if (key == kKeyCtrlC) EndRunByUser();
    if (key == kCtrlQ) return;
  }
}
}  // namespace

void PollKeyboard() {
  const uint16_t keystroke = ConsolePeekKeystroke();
  if (keystroke == 0) return;
  switch (static_cast<uint8_t>(keystroke & 0xFF)) {
    case kKeyCtrlC:
      ConsoleReadKey();
      EndRunByUser();
    case kCtrlQ:
      ConsoleReadKey();
      return;
    case kCtrlS:
      Pause();  // its first read takes the Ctrl-S itself
      return;
    default:
      return;  // left waiting: it answers the next question
  }
}
