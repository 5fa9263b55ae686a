// The process of the back-end contract on Linux: the command tail made of
// the command line, the run's totals as a last line, and the return to
// the shell.
#include <string>

#include "platform/backend.h"
#include "platform/posix/command_line/command_arguments.h"
#include "platform/posix/process/run_summary.h"
#include "platform/posix/process/way_out.h"
#include "platform/program.h"

uint8_t ReadCommandTail(const uint8_t** text) {
  const std::string& tail = posix::KeptCommandTail();
  *text = reinterpret_cast<const uint8_t*>(tail.data());
  return static_cast<uint8_t>(tail.size());
}

void ReportRunTotals(const RunTotals& totals, const uint8_t* extension,
                     uint8_t length) {
  const std::string line = posix::SummaryLine(
      totals, std::string(reinterpret_cast<const char*>(extension), length));
  const bool failed = totals.failed != 0 || totals.directoriesPassedOver != 0;
  ShowRunSummary(reinterpret_cast<const uint8_t*>(line.data()),
                 static_cast<uint8_t>(line.size()), failed);
}

void ReturnToSystem(uint8_t status, bool showFaultReport) {
  posix::RestoreAndExit(status, showFaultReport);
}
