// Ctrl-Break on a terminal: the signals that end a process (SIGINT from
// Ctrl-C, SIGQUIT from Ctrl-\, SIGTERM, SIGHUP, ...) only record it; with
// break checking on, the console acts on it at the end of its next output
// or at its next key read (a poll is neither): the waiting keys are
// discarded, ^C and a new line written, and the run ends through the break
// exit.
#pragma once

namespace posix {
struct TerminalSession;

void ActOnBreak(TerminalSession& session);
}  // namespace posix
