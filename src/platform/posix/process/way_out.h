// Endings of the terminal build's own, and how each one is told to the
// system: a run ended by a signal ends as that signal would, one stopped
// by Ctrl-C with 130, one cut short by a failing standard output or by
// running out of memory with at least status 1.
#pragma once

#include <stdint.h>

namespace posix {
// What the way out has to tell besides the run's status.
struct WayOutState {
  int outputError = 0;  // errno of standard output's failure; 0: none
  bool outOfMemory = false;
  bool returning = false;  // the last step has begun
};

// For the installed session. Sets up the run's own endings: a standard
// output that fails ends the run through the exit path (EPIPE, the reader
// gone, as SIGPIPE would), and so does running out of memory, instead of
// an exception the core cannot pass.
void PrepareWayOut();
// The last step of every way out: the terminal and the signal handlers as
// they were found, a pending report on standard error, then the process
// ends with status, or as the signal or the broken pipe that ended it.
[[noreturn]] void RestoreAndExit(uint8_t status, bool showFaultReport);
}  // namespace posix
