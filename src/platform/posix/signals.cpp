/*
 * Turns signals into flags and wake-ups that ordinary code can look at later. The break and
 * continue handlers set a flag and put a byte in a non-blocking pipe, so a wait on BreakWakeFd
 * ends and the caller then asks BreakRecorded or TakeResume. Stop and continue also hand the
 * terminal mode over, and a fault goes straight to the exit path. PutBackSignalHandlers restores
 * the actions InstallSignalHandlers saved, and does nothing without them.
 */
#include "platform/posix/signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include "platform/exit_path.h"
#include "platform/posix/console_output.h"
#include "platform/posix/terminal.h"

namespace posix {
namespace {
constexpr int kBreakSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFaultSignals[] = {SIGSEGV, SIGFPE, SIGBUS};
// Every signal InstallSignalHandlers changes must be listed here, because savedActions runs
// parallel to this list and nothing else is put back.
constexpr int kTakenSignals[] = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV,
                                 SIGFPE, SIGBUS,  SIGTSTP, SIGCONT, SIGPIPE};
constexpr size_t kTakenCount = sizeof kTakenSignals / sizeof kTakenSignals[0];
// A fault may come from a stack overflow: its handler needs its own stack.
constexpr size_t kFaultStackSize = 64 * 1024;

volatile sig_atomic_t breakRecorded = 0;
volatile sig_atomic_t faultSeen = 0;
volatile sig_atomic_t resumed = 0;
int wakePipe[2] = {-1, -1};
struct sigaction savedActions[kTakenCount];
bool installed = false;
alignas(16) char faultStack[kFaultStackSize];

void Wake() {
  const char wake = 1;
  if (write(wakePipe[1], &wake, 1) < 0) {
    // The pipe is full: a wake-up is already waiting.
  }
}

void OnBreak(int) {
  // The handler may land between a failed call and its errno test, so errno must come out
  // unchanged.
  const int savedErrno = errno;
  breakRecorded = 1;
  Wake();
  errno = savedErrno;
}

void OnFault(int) {
  // SA_NODEFER lets a second fault in while the first is being handled.
  if (faultSeen) {
    // The exit path itself faulted: only the terminal still matters.
    RestoreTerminalMode();
    _exit(0);
  }
  faultSeen = 1;
  EndProcessOnFault();
}

void Handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action = {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
}

void OnStop(int) {
  const int savedErrno = errno;
  WriteColourReset();
  RestoreTerminalMode();
  Handle(SIGTSTP, SIG_DFL, 0);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  // SIGTSTP is blocked while its own handler runs, so this one stays pending until the unblocking
  // below, by when the default action is in place.
  raise(SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here
  Handle(SIGTSTP, OnStop, SA_RESTART);
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  EnterRawMode();
  ResendColour();
  resumed = 1;
  Wake();
  errno = savedErrno;
}

void OpenWakePipe() {
  if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wakePipe[0] = wakePipe[1] = -1;
  }
}
}  // namespace

void InstallSignalHandlers() {
  OpenWakePipe();
  for (size_t i = 0; i < kTakenCount; ++i) {
    sigaction(kTakenSignals[i], nullptr, &savedActions[i]);
  }
  installed = true;
  stack_t stack = {};
  stack.ss_sp = faultStack;
  stack.ss_size = sizeof faultStack;
  sigaltstack(&stack, nullptr);
  // No SA_RESTART for a break: a waiting read returns and looks at it.
  for (const int signal : kBreakSignals) Handle(signal, OnBreak, 0);
  for (const int signal : kFaultSignals)
    Handle(signal, OnFault, SA_ONSTACK | SA_NODEFER);
  Handle(SIGTSTP, OnStop, SA_RESTART);
  Handle(SIGCONT, OnContinue, SA_RESTART);
  Handle(SIGPIPE, SIG_IGN, 0);
}

void PutBackSignalHandlers() {
  if (!installed) return;
  for (size_t i = 0; i < kTakenCount; ++i) {
    sigaction(kTakenSignals[i], &savedActions[i], nullptr);
  }
  installed = false;
}

bool BreakRecorded() { return breakRecorded != 0; }

void ForgetBreak() {
  // The flag goes first: a break arriving before the drain may lose its byte but stays recorded.
  breakRecorded = 0;
  DrainBreakWake();
}

bool TakeResume() {
  if (!resumed) return false;
  resumed = 0;
  return true;
}

int BreakWakeFd() { return wakePipe[0]; }

void DrainBreakWake() {
  char drained[64];
  // An empty non-blocking pipe makes read fail, which ends the loop.
  while (wakePipe[0] >= 0 && read(wakePipe[0], drained, sizeof drained) > 0) {
  }
}
}  // namespace posix
