// The signals the program takes over for the run. Every signal whose
// default ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM, ...) stands for Ctrl-Break and is only recorded; one ignored at
// start stays ignored. Faults (SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT,
// ...) end the run through the exit path. Either way the process then ends
// as that signal would. SIGTSTP hands the terminal back while the program
// is stopped; SIGCONT takes it again. SIGPIPE is ignored: a write to a
// closed pipe fails with EPIPE instead.
#pragma once

#include <signal.h>
#include <stddef.h>

namespace posix {
struct TerminalSession;

// What the handlers record, and what they replaced.
struct SignalState {
  // A fault may come from a stack overflow: its handler needs its own
  // stack.
  static constexpr size_t kFaultStackSize = 64 * 1024;

  volatile sig_atomic_t breakRecorded = 0;
  volatile sig_atomic_t faultSeen = 0;
  // The first signal that ends the run; 0 while none has.
  volatile sig_atomic_t endingSignal = 0;
  struct sigaction savedActions[NSIG] = {};
  bool taken[NSIG] = {};
  bool installed = false;
  alignas(16) char faultStack[kFaultStackSize];
};

// For the installed session.
void InstallSignalHandlers();
void PutBackSignalHandlers(SignalState& signals);

// Ends the process by signal's default action (the terminal must already
// be put back), or with status 128 + signal where that does not end it.
[[noreturn]] void EndAsSignal(int signal);

// The recorded break has been acted on.
void ForgetBreak(TerminalSession& session);
}  // namespace posix
