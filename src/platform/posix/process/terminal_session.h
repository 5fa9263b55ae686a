// Everything the terminal build holds for a run, in one object: the
// console, the signals taken over, and the state of the way out. main
// makes one and installs it; the contract's console and process calls and
// the signal handlers reach it through the installed pointer. A test
// makes a fresh one.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>

#include "platform/backend.h"
#include "platform/posix/process/signals.h"
#include "platform/posix/process/way_out.h"
#include "platform/posix/terminal/console.h"

namespace posix {
struct TerminalSession {
  Console console;
  SignalState signals;
  WayOutState wayOut;
  // With it on, the console acts on a recorded Ctrl-Break; the core turns
  // it off for its own way out.
  bool breakChecking = false;
  // The pieces of a path the core is writing (code page 437), shown whole
  // as a host path once the next console call of another kind comes.
  std::string pathBeingWritten;
  // That path as the user is shown it; kept, as nearly every line has one.
  std::string pathShown;
  // A deletion failed: the rest of its result line, up to the line's end,
  // is drawn in the error colour, as every other failure is.
  bool failureLine = false;
  // Lets an act the run must not be cut off in the middle of end (a move
  // into the trash), up to waitMs milliseconds, and lets none begin after:
  // the watchdog calls it before it ends the run itself. Null: none.
  bool (*closeUncutActs)(int waitMs) = nullptr;
  // The last code written ended a line: a summary of a stopped run needs
  // no line break of its own.
  bool atLineStart = true;
};

// Codes written to the console, for where the cursor stands.
inline void NoteWritten(TerminalSession& session, const uint8_t* codes,
                        size_t count) {
  if (count != 0) session.atLineStart = codes[count - 1] == kLineFeed;
}

// The session the contract calls and the signal handlers use; null for
// none.
void InstallTerminalSession(TerminalSession* session);
TerminalSession* InstalledSession();
}  // namespace posix
