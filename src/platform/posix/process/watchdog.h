// The thread that takes the signals of a run (signals.h). Their handlers
// only record them; the run's own thread acts on a recorded ending at its
// next output or key read and leaves through the way out. A file-system
// call that never returns (a FUSE or network file system whose server
// hangs) would hold that off for ever: when the run's thread has not
// begun to end the run within a short grace after an ending signal, the
// watchdog ends it itself, the terminal put back, as that signal would.
// It also ends a way out that is stuck (a blocked terminal or pipe).
// Before it ends the run, it lets a move into the trash under way end (a
// few seconds at most), so that no info file is left without its file.
#pragma once

namespace posix {
struct TerminalSession;

// Starts the thread for the installed session, with the session's watched
// signals already blocked in the calling thread. False when no thread can
// be made (too many processes, too little memory for its stack).
bool StartWatchdog(TerminalSession& session);
}  // namespace posix
