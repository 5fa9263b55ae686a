// The signals the program takes over for the run. SIGINT, SIGTERM, SIGHUP
// and SIGQUIT stand for Ctrl-Break and are only recorded. SIGSEGV, SIGFPE
// and SIGBUS end the run through the exit path. SIGTSTP hands the terminal
// back while the program is stopped; SIGCONT takes it again. SIGPIPE is
// ignored: output to a closed pipe is dropped.
#pragma once

namespace posix {
void InstallSignalHandlers();
void PutBackSignalHandlers();

bool BreakRecorded();
void ForgetBreak();
// True once after the process was stopped and continued.
bool TakeResume();
// Readable once a break has been recorded or the process continued, so a
// waiting key read wakes.
int BreakWakeFd();
void DrainBreakWake();
}  // namespace posix
