// The last step of every way out: the terminal exactly as it was found,
// then the run's ending told to the system.
#include "platform/posix/process/way_out.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include <new>
#include <string>

#include "platform/posix/process/signals.h"
#include "platform/posix/terminal/console_output.h"
#include "platform/posix/terminal/terminal.h"
#include "platform/program.h"

namespace {
constexpr char kFaultReport[] = "vume: ended by a processor fault\n";
constexpr char kOutOfMemory[] = "vume: out of memory\n";
// What a shell shows for a program stopped by Ctrl-C (128 + SIGINT).
constexpr uint8_t kStoppedByCtrlC = 128 + SIGINT;

int outputError = 0;
bool outOfMemory = false;
std::string hostShortage;
bool returning = false;

void Report(const char* text, size_t length) {
  if (write(STDERR_FILENO, text, length) < 0) {
    // Nowhere left to report it.
  }
}

[[noreturn]] void EndRunOutOfMemory() {
  outOfMemory = true;
  EndProcess(kStatusSomethingFailed);
}

void EndRunOnOutputFailure(int error) {
  // A failure while the way out writes its last bytes only sets the status.
  if (outputError == 0) outputError = error;
  if (!returning) EndProcess(kStatusSomethingFailed);
}

uint8_t StatusToEndWith(uint8_t status) {
  if (StoppedByUser()) return kStoppedByCtrlC;
  const bool cutShort =
      outputError != 0 || outOfMemory || !hostShortage.empty();
  return cutShort && status == kStatusNothingFailed ? kStatusSomethingFailed
                                                    : status;
}
}  // namespace

namespace posix {

void EndRunOnHostShortage(const std::string& report) {
  hostShortage = "vume: " + report + "\n";
  EndProcess(kStatusSomethingFailed);
}

void PrepareWayOut() {
  OnStandardOutputFailure(EndRunOnOutputFailure);
  // Anything else that ends in std::terminate aborts: SIGABRT takes the
  // exit path as a fault.
  std::set_new_handler(EndRunOutOfMemory);
}
}  // namespace posix

void posix::RestoreAndExit(uint8_t status, bool showFaultReport) {
  returning = true;
  posix::FlushOutput();
  posix::WriteColourReset();
  posix::CloseTerminal();
  close(STDIN_FILENO);
  close(STDOUT_FILENO);
  posix::PutBackSignalHandlers();
  if (showFaultReport) Report(kFaultReport, sizeof kFaultReport - 1);
  if (outOfMemory) Report(kOutOfMemory, sizeof kOutOfMemory - 1);
  Report(hostShortage.data(), hostShortage.size());
  if (posix::EndingSignal() != 0) posix::EndAsSignal(posix::EndingSignal());
  if (outputError == EPIPE) posix::EndAsSignal(SIGPIPE);
  _exit(StatusToEndWith(status));
}
