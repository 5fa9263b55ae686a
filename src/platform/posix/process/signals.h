// The signals the program takes over for the run. Every signal whose
// default ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM, ...) stands for Ctrl-Break and is only recorded; one ignored at
// start stays ignored. Faults (SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT,
// ...) end the run through the exit path. Either way the process then ends
// as that signal would. SIGTSTP hands the terminal back while the program
// is stopped; SIGCONT takes it again. SIGPIPE is ignored: a write to a
// closed pipe fails with EPIPE instead.
#pragma once

namespace posix {
void InstallSignalHandlers();
void PutBackSignalHandlers();

// The first signal that ended the run, 0 when none did.
int EndingSignal();
// Ends the process by signal's default action (the terminal must already
// be put back), or with status 128 + signal where that does not end it.
[[noreturn]] void EndAsSignal(int signal);

bool BreakRecorded();
void ForgetBreak();
}  // namespace posix
