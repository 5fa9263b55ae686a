#include "platform/posix/console_break.h"

#include <initializer_list>

#include "platform/console.h"
#include "platform/exit_path.h"
#include "platform/posix/console_input.h"
#include "platform/posix/console_output.h"
#include "platform/posix/signals.h"

namespace posix {
namespace {
bool breakChecking = false;
}  // namespace

void ActOnBreak() {
  // Once the exit path runs, the run is ending anyway: a late break must
  // not replace the status the exit handler asked for.
  if (!breakChecking || !BreakRecorded() || ExitHandlersCalled() != 0) return;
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
