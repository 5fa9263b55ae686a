#include "platform/posix/console_break.h"

#include <initializer_list>

#include "control/exit_path.h"
#include "platform/backend.h"
#include "platform/posix/console_input.h"
#include "platform/posix/console_output.h"
#include "platform/posix/signals.h"

namespace posix {
namespace {
bool breakChecking = false;
}  // namespace

void ActOnBreak() {
  // The exit handler turns break checking off: a late break never replaces
  // the status it asks for.
  if (!breakChecking || !BreakRecorded()) return;
  ForgetBreak();
  DiscardTypedAhead();
  for (const char code : {'^', 'C', '\r', '\n'}) {
    DrawCode(static_cast<uint8_t>(code));
  }
  FlushOutput();
  EndProcessOnBreak();
}
}  // namespace posix

void ConsoleSetBreakChecking(bool on) { posix::breakChecking = on; }
