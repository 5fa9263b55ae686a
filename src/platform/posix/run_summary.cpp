/*
 * Turns the run's totals into the closing line, writes it in the error or bright colour and ends
 * the line.
 */
#include "platform/posix/run_summary.h"

#include "colours/colour_scheme.h"
#include "platform/backend.h"
#include "text/console_text.h"

void ReportRunTotals(const RunTotals& totals, const uint8_t* extension,
                     uint8_t length) {
  // The extension is taken by its length, so it needs no terminating zero.
  const std::string line = posix::SummaryLine(
      totals, std::string(reinterpret_cast<const char*>(extension), length));
  // The error colour when something failed, as the failure's own lines.
  const bool failed = totals.failed != 0 || totals.directoriesPassedOver != 0;
  UseAttr(failed ? ColourScheme.ErrorAttr : ColourScheme.BrightAttr);
  ConsoleWriteText(reinterpret_cast<const uint8_t*>(line.data()),
                   static_cast<uint8_t>(line.size()));
  EndLineAndClear();
}
