#include "platform/posix/process/console_break.h"

#include <initializer_list>

#include "platform/backend.h"
#include "platform/posix/process/run_progress.h"
#include "platform/posix/process/signals.h"
#include "platform/posix/terminal/console_input.h"
#include "platform/posix/terminal/console_output.h"
#include "platform/program.h"

namespace posix {
namespace {
bool breakChecking = false;
}  // namespace

void ActOnBreak() {
  // The exit handler turns break checking off: a late break never replaces
  // the status it asks for.
  if (!breakChecking || !BreakRecorded()) return;
  ForgetBreak();
  ActOnRecordedBreak(DiscardTypedAhead,
                     [](const uint8_t* codes, uint8_t count) {
                       for (uint8_t i = 0; i < count; ++i) DrawCode(codes[i]);
                       NoteWritten(codes, count);
                       FlushOutput();
                     });
}
}  // namespace posix

void posix::SetBreakChecking(bool on) { breakChecking = on; }
