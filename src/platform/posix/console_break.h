// Ctrl-Break on a terminal: SIGINT, SIGTERM, SIGHUP and SIGQUIT only record
// it; the console acts on it at its next output (with break checking on)
// or key read: the waiting keys are discarded, ^C and a new line written,
// and the run ends through the break exit.
#pragma once

namespace posix {
void ActOnBreakAfterOutput();
void ActOnBreakAtKeyRead();
}  // namespace posix
