#include "platform/posix/process/watchdog.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>

#include <chrono>

#include "platform/posix/process/terminal_session.h"

namespace posix {
namespace {
using std::chrono::milliseconds;
// The run's thread acts on a signal at its next output or key read, which
// comes at once unless a call hangs; and its way out takes no time unless
// it is stuck. Together well within a second.
constexpr milliseconds kGraceToBegin(400);
constexpr milliseconds kGraceToFinish(400);
// The run's thread may be stuck in a write to a terminal nobody reads: the
// last words wait for it no longer than this, then the run ends without.
constexpr int kLastWordsWaitMs = 200;
// The watchdog's stack: it runs the signal handlers and the last words,
// a few frames deep. Set, so that a huge stack limit (ulimit -s) that a
// thread would take as its default does not keep it from being made.
constexpr size_t kWatchdogStack = 256 * 1024;
// A move into the trash is a rename: a file system that takes longer than
// this over one hangs, and the run ends without waiting for it.
constexpr int kUncutActWaitMs = 5000;

void SleepFor(milliseconds duration) {
  struct timespec until;
  clock_gettime(CLOCK_MONOTONIC, &until);
  const long long nanoseconds =
      until.tv_nsec + std::chrono::nanoseconds(duration).count();
  until.tv_sec += static_cast<time_t>(nanoseconds / 1000000000);
  until.tv_nsec = static_cast<long>(nanoseconds % 1000000000);
  // A signal that comes meanwhile is recorded by its handler; the sleep
  // goes on to its end.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) ==
         EINTR) {
  }
}

// Runs the handlers of the watched signals until one ends the run.
void WaitForEndingSignal(const SignalState& signals) {
  sigset_t waiting;
  pthread_sigmask(SIG_SETMASK, nullptr, &waiting);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&signals.watched, signal)) sigdelset(&waiting, signal);
  }
  // Unblocked only inside sigsuspend: no signal slips in between the look
  // and the wait.
  while (signals.endingSignal == 0) sigsuspend(&waiting);
  pthread_sigmask(SIG_UNBLOCK, &signals.watched, nullptr);
}

void* Watch(void* argument) {
  TerminalSession& session = *static_cast<TerminalSession*>(argument);
  WaitForEndingSignal(session.signals);
  SleepFor(kGraceToBegin);
  if (session.closeUncutActs != nullptr) {
    session.closeUncutActs(kUncutActWaitMs);
  }
  if (!TakeOverEnding(session.wayOut)) SleepFor(kGraceToFinish);
  // Whatever the run's thread is doing now, it is not coming out of it.
  session.console.output.WriteColourReset(kLastWordsWaitMs);
  session.console.output.EndOnFreshLine(kLastWordsWaitMs);
  session.console.terminal.RestoreMode();
  EndAsSignal(session.signals.endingSignal);
}
}  // namespace

bool StartWatchdog(TerminalSession& session) {
  pthread_t thread;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attributes, kWatchdogStack);
  const bool started =
      pthread_create(&thread, &attributes, Watch, &session) == 0;
  pthread_attr_destroy(&attributes);
  return started;
}
}  // namespace posix
