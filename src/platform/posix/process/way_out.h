// Endings of the terminal build's own, and how each one is told to the
// system: a run ended by a signal ends as that signal would, one stopped
// by Ctrl-C with 130, one cut short by a failing standard output, by
// running out of memory or by the host running short of descriptors with
// at least status 1.
#pragma once

#include <stdint.h>

#include <atomic>
#include <string>

namespace posix {
// What the way out has to tell besides the run's status.
struct WayOutState {
  enum Ending { kRunning, kByTheRun, kByTheWatchdog };

  int outputError = 0;  // errno of standard output's failure; 0: none
  bool outOfMemory = false;
  // "vume: cannot search ./x: Too many open files"; empty when the host
  // did not run short.
  std::string hostShortage;
  bool returning = false;  // the last step has begun
  // Who ends the run: its own thread, or the watchdog for a thread that
  // did not come to it in time.
  std::atomic<int> ending{kRunning};
};

// The run's thread begins to end the run; does not return when the
// watchdog has already taken the ending over.
void BeginEnding(WayOutState& state);
// The watchdog ends the run; false when the run's thread has already
// begun to.
bool TakeOverEnding(WayOutState& state);

// Before anything else: running out of memory before the run has begun
// ends the process with "vume: out of memory" on standard error and
// status 1, instead of an exception nothing catches.
void EndStartOnOutOfMemory();
// For the installed session. Sets up the run's own endings: a standard
// output that fails ends the run through the exit path (EPIPE, the reader
// gone, as SIGPIPE would), and so does running out of memory, instead of
// an exception the core cannot pass.
void PrepareWayOut();
// The file layer found the host short of descriptors or kernel memory:
// the run ends through the exit path, and report ("cannot search ./x: Too
// many open files") goes to standard error once the terminal is put back.
[[noreturn]] void EndRunOnHostShortage(const std::string& report);
// The last step of every way out: the terminal and the signal handlers as
// they were found, a pending report on standard error (a standard output
// that failed says why: "vume: cannot write standard output: No space left
// on device"), then the process ends with status, or as the signal or the
// broken pipe that ended it.
[[noreturn]] void RestoreAndExit(uint8_t status, bool showFaultReport);
}  // namespace posix
