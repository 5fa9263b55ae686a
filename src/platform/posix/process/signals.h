// The signals the program takes over for the run. Every signal whose
// default ends the process (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGALRM, ...) stands for Ctrl-Break and is only recorded; one ignored at
// start stays ignored. Faults (SIGSEGV, SIGFPE, SIGBUS, SIGILL, SIGABRT,
// ...) end the run through the exit path. Either way the process then ends
// as that signal would; SIGPIPE too, and a write to a pipe whose reader
// went away fails with EPIPE and ends the run the same way. SIGTSTP hands
// the terminal back while the program is stopped; SIGCONT takes it again.
// These are all taken by a thread of their own, the watchdog (watchdog.h),
// so that they are seen even while the run waits in a call that does not
// return; faults stay with the thread that meets them. Where no thread can
// be made, the run's own thread takes them: every signal still ends the
// run, at its next output or key read.
#pragma once

#include <signal.h>
#include <stddef.h>

#include <atomic>

namespace posix {
struct TerminalSession;

// What the handlers record, and what they replaced.
struct SignalState {
  // A fault may come from a stack overflow: its handler needs its own
  // stack.
  static constexpr size_t kFaultStackSize = 64 * 1024;

  // Set by the handlers on the watchdog's thread, read by the run's.
  std::atomic<bool> breakRecorded{false};
  std::atomic<bool> faultSeen{false};
  // The first signal that ends the run; 0 while none has.
  std::atomic<int> endingSignal{0};
  // The signals only the watchdog takes; the run's thread blocks them.
  sigset_t watched = {};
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

// Records signal as Ctrl-Break, the first one also as the run's ending.
// Async-signal-safe.
void RecordBreak(TerminalSession& session, int signal);
// The recorded break has been acted on.
void ForgetBreak(TerminalSession& session);
}  // namespace posix
