#include "platform/posix/process/signals.h"

#include <errno.h>
#include <pthread.h>
#include <unistd.h>

#include "platform/posix/process/terminal_session.h"
#include "platform/posix/process/watchdog.h"
#include "platform/program.h"

namespace posix {
namespace {
// Every signal whose default action ends the process, apart from the
// faults, is taken as Ctrl-Break: recorded, and acted on at the next
// output or key read, so the run ends with the terminal put back. The
// real-time signals join them at start (their numbers are not constants).
constexpr int kBreakSignals[] = {
    SIGINT,    SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGUSR1, SIGUSR2,  SIGALRM,
    SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,   SIGPWR,  SIGSTKFLT};
// Faults, and abort() (std::terminate): the run cannot go on, so they end
// it at once through the exit path.
constexpr int kFaultSignals[] = {SIGSEGV, SIGFPE,  SIGBUS, SIGILL,
                                 SIGABRT, SIGTRAP, SIGSYS};
constexpr int kOwnSignals[] = {SIGTSTP, SIGCONT};

void OnBreak(int signal) {
  const int savedErrno = errno;
  if (TerminalSession* session = InstalledSession()) {
    RecordBreak(*session, signal);
  }
  errno = savedErrno;
}

void OnFault(int signal) {
  TerminalSession& session = *InstalledSession();
  SignalState& signals = session.signals;
  if (signals.faultSeen) {
    // The exit path itself faulted: only the terminal still matters.
    session.console.terminal.RestoreMode();
    _exit(128 + signal);
  }
  signals.faultSeen = true;
  signals.endingSignal = signal;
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
bool Take(SignalState& signals, int signal) {
  sigaction(signal, nullptr, &signals.savedActions[signal]);
  signals.taken[signal] = true;
  return signals.savedActions[signal].sa_handler != SIG_IGN;
}

void TakeAsBreak(SignalState& signals, int signal) {
  if (!Take(signals, signal)) return;
  sigaddset(&signals.watched, signal);
  Handle(signal, OnBreak, 0);
}

void OnStop(int) {
  const int savedErrno = errno;
  Console& console = InstalledSession()->console;
  console.output.WriteColourReset();
  console.terminal.RestoreMode();
  Handle(SIGTSTP, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  raise(SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here
  Handle(SIGTSTP, OnStop, SA_RESTART);
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  Console& console = InstalledSession()->console;
  console.output.ResendColour();
  // Noted before the keys typed while stopped can be read in raw mode: the
  // run's thread drops them before it takes any key.
  console.input.NoteResumed();
  console.terminal.EnterRawMode();
  errno = savedErrno;
}

}  // namespace

void InstallSignalHandlers() {
  TerminalSession& session = *InstalledSession();
  SignalState& signals = session.signals;
  session.console.wake.Open();
  signals.installed = true;
  sigemptyset(&signals.watched);
  stack_t stack = {};
  stack.ss_sp = signals.faultStack;
  stack.ss_size = sizeof signals.faultStack;
  sigaltstack(&stack, nullptr);
  for (const int signal : kBreakSignals) TakeAsBreak(signals, signal);
  // Ctrl-C stops the run at once, whatever keys wait, as the interrupt it
  // is on a terminal; with SIGINT ignored it stays a key.
  if (sigismember(&signals.watched, SIGINT)) {
    session.console.input.OnCtrlC(
        [] { RecordBreak(*InstalledSession(), SIGINT); });
  }
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) {
    TakeAsBreak(signals, signal);
  }
  // A fault ignored at start would only come back: faults are always taken.
  for (const int signal : kFaultSignals) {
    Take(signals, signal);
    Handle(signal, OnFault, SA_ONSTACK | SA_NODEFER);
  }
  for (const int signal : kOwnSignals) {
    Take(signals, signal);
    sigaddset(&signals.watched, signal);
  }
  // Blocked here before any handler is in place, so that none of them
  // runs on this thread while the watchdog takes them: a signal that comes
  // before the watchdog runs waits for it.
  pthread_sigmask(SIG_BLOCK, &signals.watched, nullptr);
  Handle(SIGTSTP, OnStop, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  if (!StartWatchdog(session)) {
    // No thread: this one takes them, or nothing would end the run but
    // SIGKILL.
    pthread_sigmask(SIG_UNBLOCK, &signals.watched, nullptr);
  }
}

void PutBackSignalHandlers(SignalState& signals) {
  if (!signals.installed) return;
  for (int signal = 1; signal < NSIG; ++signal) {
    if (signals.taken[signal]) {
      sigaction(signal, &signals.savedActions[signal], nullptr);
    }
    signals.taken[signal] = false;
  }
  signals.installed = false;
}

void EndAsSignal(int signal) {
  Handle(signal, SIG_DFL, 0);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  // Still here: the signal was blocked in a way we cannot undo.
  _exit(128 + signal);
}

void RecordBreak(TerminalSession& session, int signal) {
  SignalState& signals = session.signals;
  int none = 0;
  signals.endingSignal.compare_exchange_strong(none, signal);
  signals.breakRecorded = true;
  session.console.wake.Wake();
}

void ForgetBreak(TerminalSession& session) {
  session.signals.breakRecorded = false;
  session.console.wake.Drain();
}
}  // namespace posix
