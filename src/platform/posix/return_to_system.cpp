// The last step of every way out: the terminal exactly as it was found.
#include <unistd.h>

#include "platform/exit_path.h"
#include "platform/posix/console_output.h"
#include "platform/posix/signals.h"
#include "platform/posix/terminal.h"

namespace {
constexpr char kFaultReport[] = "vume: ended by a processor fault\n";
}  // namespace

void ReturnToSystem(uint8_t status, bool showFaultReport) {
  posix::FlushOutput();
  posix::WriteColourReset();
  posix::CloseTerminal();
  close(STDIN_FILENO);
  close(STDOUT_FILENO);
  posix::PutBackSignalHandlers();
  if (showFaultReport) {
    if (write(STDERR_FILENO, kFaultReport, sizeof kFaultReport - 1) < 0) {
      // Nowhere left to report it.
    }
  }
  _exit(status);
}
