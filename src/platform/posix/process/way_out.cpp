// The last step of every way out: the terminal exactly as it was found,
// then the run's ending told to the system.
#include "platform/posix/process/way_out.h"

#include <errno.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <new>
#include <string>

#include "platform/posix/process/terminal_session.h"
#include "platform/program.h"

namespace {
constexpr char kFaultReport[] = "vume: ended by a processor fault\n";
constexpr char kOutOfMemory[] = "vume: out of memory\n";
constexpr char kOutputFailed[] = "vume: cannot write standard output: ";
// What a shell shows for a program stopped by Ctrl-C (128 + SIGINT).
constexpr uint8_t kStoppedByCtrlC = 128 + SIGINT;

void Report(const char* text, size_t length) {
  if (write(STDERR_FILENO, text, length) < 0) {
    // Nowhere left to report it.
  }
}

// "vume: cannot write standard output: " and the host's words for error.
void ReportOutputFailure(int error) {
  Report(kOutputFailed, sizeof kOutputFailed - 1);
  const char* words = strerrordesc_np(error);
  if (words == nullptr) words = "error";
  Report(words, strlen(words));
  Report("\n", 1);
}

[[noreturn]] void EndStartOutOfMemory() {
  Report(kOutOfMemory, sizeof kOutOfMemory - 1);
  _exit(kStatusSomethingFailed);
}

posix::WayOutState& State() { return posix::InstalledSession()->wayOut; }

[[noreturn]] void EndRunOutOfMemory() {
  State().outOfMemory = true;
  EndProcess(kStatusSomethingFailed);
}

void EndRunOnOutputFailure(int error) {
  posix::WayOutState& state = State();
  // A failure while the way out writes its last bytes only sets the status.
  if (state.outputError == 0) state.outputError = error;
  if (!state.returning) EndProcess(kStatusSomethingFailed);
}

uint8_t StatusToEndWith(const posix::WayOutState& state, uint8_t status) {
  if (StoppedByUser()) return kStoppedByCtrlC;
  const bool cutShort = state.outputError != 0 || state.outOfMemory ||
                        !state.hostShortage.empty();
  return cutShort && status == kStatusNothingFailed ? kStatusSomethingFailed
                                                    : status;
}
}  // namespace

namespace posix {

void EndRunOnHostShortage(const std::string& report) {
  State().hostShortage = "vume: " + report + "\n";
  EndProcess(kStatusSomethingFailed);
}

void BeginEnding(WayOutState& state) {
  int running = WayOutState::kRunning;
  if (state.ending.compare_exchange_strong(running, WayOutState::kByTheRun) ||
      running == WayOutState::kByTheRun) {
    return;
  }
  // The watchdog is ending the process; this thread only waits for it.
  for (;;) pause();
}

bool TakeOverEnding(WayOutState& state) {
  int running = WayOutState::kRunning;
  return state.ending.compare_exchange_strong(running,
                                              WayOutState::kByTheWatchdog);
}

void EndStartOnOutOfMemory() { std::set_new_handler(EndStartOutOfMemory); }

void PrepareWayOut() {
  InstalledSession()->console.output.OnStandardOutputFailure(
      EndRunOnOutputFailure);
  // Anything else that ends in std::terminate aborts: SIGABRT takes the
  // exit path as a fault.
  std::set_new_handler(EndRunOutOfMemory);
}
}  // namespace posix

void posix::RestoreAndExit(uint8_t status, bool showFaultReport) {
  TerminalSession& session = *InstalledSession();
  WayOutState& state = session.wayOut;
  BeginEnding(state);
  state.returning = true;
  session.console.output.Flush();
  session.console.output.WriteColourReset();
  session.console.output.EndOnFreshLine();
  session.console.terminal.Close();
  close(STDIN_FILENO);
  close(STDOUT_FILENO);
  PutBackSignalHandlers(session.signals);
  if (showFaultReport) Report(kFaultReport, sizeof kFaultReport - 1);
  if (state.outOfMemory) Report(kOutOfMemory, sizeof kOutOfMemory - 1);
  // A reader that went away ends the run as SIGPIPE, which says enough.
  if (state.outputError != 0 && state.outputError != EPIPE) {
    ReportOutputFailure(state.outputError);
  }
  Report(state.hostShortage.data(), state.hostShortage.size());
  const int endingSignal = session.signals.endingSignal;
  if (endingSignal != 0) EndAsSignal(endingSignal);
  if (state.outputError == EPIPE) EndAsSignal(SIGPIPE);
  _exit(StatusToEndWith(state, status));
}
