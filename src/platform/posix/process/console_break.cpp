#include "platform/posix/process/console_break.h"

#include "platform/backend.h"
#include "platform/posix/process/terminal_session.h"
#include "platform/program.h"

namespace posix {
void ActOnBreak(TerminalSession& session) {
  // The exit handler turns break checking off: a late break never replaces
  // the status it asks for.
  if (!session.breakChecking || !session.signals.breakRecorded) return;
  BeginEnding(session.wayOut);
  ForgetBreak(session);
  ActOnRecordedBreak(
      [] { InstalledSession()->console.input.DiscardTypedAhead(); },
      [](const uint8_t* codes, uint8_t count) {
        ConsoleOutput& output = InstalledSession()->console.output;
        output.DrawCodes(codes, count);
        NoteWritten(*InstalledSession(), codes, count);
        output.Flush();
      });
}
}  // namespace posix
