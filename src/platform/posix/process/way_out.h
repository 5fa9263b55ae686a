// Endings of the terminal build's own, and how each one is told to the
// system: a run ended by a signal ends as that signal would, one stopped
// by Ctrl-C with 130, one cut short by a failing standard output, by
// running out of memory or by the host running short of descriptors with
// at least status 1.
#pragma once

#include <stdint.h>

#include <string>

namespace posix {
// Sets up the run's own endings: a standard output that fails ends the run
// through the exit path (EPIPE, the reader gone, as SIGPIPE would), and so
// does running out of memory, instead of an exception the core cannot pass.
void PrepareWayOut();
// The file layer found the host short of descriptors or kernel memory:
// the run ends through the exit path, and report ("cannot search ./x: Too
// many open files") goes to standard error once the terminal is put back.
[[noreturn]] void EndRunOnHostShortage(const std::string& report);
// The last step of every way out: the terminal and the signal handlers as
// they were found, a pending report on standard error, then the process
// ends with status, or as the signal or the broken pipe that ended it.
[[noreturn]] void RestoreAndExit(uint8_t status, bool showFaultReport);
}  // namespace posix
