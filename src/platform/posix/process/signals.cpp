#include "platform/posix/process/signals.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "platform/posix/terminal/console_input.h"
#include "platform/posix/terminal/console_output.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/posix/terminal/wake_pipe.h"
#include "platform/program.h"

namespace posix {
namespace {
// Every signal whose default action ends the process, apart from the
// faults, is taken as Ctrl-Break: recorded, and acted on at the next
// output or key read, so the run ends with the terminal put back. The
// real-time signals join them at start (their numbers are not constants).
constexpr int kBreakSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT,  SIGUSR1,
                                 SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,  SIGXCPU,
                                 SIGXFSZ, SIGIO,   SIGPWR,    SIGSTKFLT};
// Faults, and abort() (std::terminate): the run cannot go on, so they end
// it at once through the exit path.
constexpr int kFaultSignals[] = {SIGSEGV, SIGFPE,  SIGBUS, SIGILL,
                                 SIGABRT, SIGTRAP, SIGSYS};
constexpr int kOwnSignals[] = {SIGTSTP, SIGCONT, SIGPIPE};
// A fault may come from a stack overflow: its handler needs its own stack.
constexpr size_t kFaultStackSize = 64 * 1024;

volatile sig_atomic_t breakRecorded = 0;
volatile sig_atomic_t faultSeen = 0;
// The first signal that ends the run; 0 while none has.
volatile sig_atomic_t endingSignal = 0;
struct sigaction savedActions[NSIG];
bool taken[NSIG];
bool installed = false;
alignas(16) char faultStack[kFaultStackSize];

void OnBreak(int signal) {
  const int savedErrno = errno;
  if (endingSignal == 0) endingSignal = signal;
  breakRecorded = 1;
  WakeKeyRead();
  errno = savedErrno;
}

void OnFault(int signal) {
  if (faultSeen) {
    // The exit path itself faulted: only the terminal still matters.
    RestoreTerminalMode();
    _exit(128 + signal);
  }
  faultSeen = 1;
  endingSignal = signal;
  EndProcessOnFault();
}

void Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

// Remembers what the signal did before; false when it was ignored, as
// nohup and a shell's background jobs leave some: those stay ignored.
bool Take(int signal) {
  sigaction(signal, nullptr, &savedActions[signal]);
  taken[signal] = true;
  return savedActions[signal].sa_handler != SIG_IGN;
}

void TakeAsBreak(int signal) {
  // No SA_RESTART: a waiting read returns and looks at the break.
  if (Take(signal)) Handle(signal, OnBreak, 0);
}

void OnStop(int) {
  const int savedErrno = errno;
  WriteColourReset();
  RestoreTerminalMode();
  Handle(SIGTSTP, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here
  Handle(SIGTSTP, OnStop, SA_RESTART);
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  EnterRawMode();
  ResendColour();
  NoteResumed();
  errno = savedErrno;
}

}  // namespace

void InstallSignalHandlers() {
  OpenWakePipe();
  installed = true;
  stack_t stack = {};
  stack.ss_sp = faultStack;
  stack.ss_size = sizeof faultStack;
  sigaltstack(&stack, nullptr);
  for (const int signal : kBreakSignals) TakeAsBreak(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) TakeAsBreak(signal);
  // A fault ignored at start would only come back: faults are always taken.
  for (const int signal : kFaultSignals) {
    Take(signal);
    Handle(signal, OnFault, SA_ONSTACK | SA_NODEFER);
  }
  for (const int signal : kOwnSignals) Take(signal);
  Handle(SIGTSTP, OnStop, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  // A reader that went away shows as EPIPE on the write, which ends the run.
  Handle(SIGPIPE, SIG_IGN, 0);
}

void PutBackSignalHandlers() {
  if (!installed) return;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (taken[signal]) sigaction(signal, &savedActions[signal], nullptr);
    taken[signal] = false;
  }
  installed = false;
}

int EndingSignal() { return endingSignal; }

void EndAsSignal(int signal) {
  Handle(signal, SIG_DFL, 0);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // Still here: the signal was blocked in a way we cannot undo.
  _exit(128 + signal);
}

bool BreakRecorded() { return breakRecorded != 0; }

void ForgetBreak() {
  breakRecorded = 0;
  DrainWake();
}
}  // namespace posix
