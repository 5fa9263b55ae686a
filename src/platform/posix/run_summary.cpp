#include "platform/posix/run_summary.h"

#include "colours/colour_scheme.h"
#include "platform/backend.h"
#include "text/console_text.h"

namespace posix {
namespace {
std::string Counted(uint32_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string NoFiles(const std::string& extension) {
  return extension.empty() ? "no files without an extension"
                           : "no files with the extension " + extension;
}
}  // namespace

std::string SummaryLine(const RunTotals& totals, const std::string& extension) {
  const std::string passedOver =
      Counted(totals.directoriesPassedOver, "directory", "directories") +
      " passed over";
  if (totals.deleted + totals.kept + totals.failed == 0) {
    return totals.directoriesPassedOver == 0
               ? NoFiles(extension)
               : NoFiles(extension) + ", " + passedOver;
  }
  return Counted(totals.deleted, "file", "files") + " deleted, " +
         std::to_string(totals.kept) + " kept, " +
         std::to_string(totals.failed) + " failed, " + passedOver;
}
}  // namespace posix

void ReportRunTotals(const RunTotals& totals, const uint8_t* extension,
                     uint8_t length) {
  const std::string line = posix::SummaryLine(
      totals, std::string(reinterpret_cast<const char*>(extension), length));
  // The error colour when something failed, as the failure's own lines.
  const bool failed = totals.failed != 0 || totals.directoriesPassedOver != 0;
  UseAttr(failed ? ColourScheme.ErrorAttr : ColourScheme.BrightAttr);
  ConsoleWriteText(reinterpret_cast<const uint8_t*>(line.data()),
                   static_cast<uint8_t>(line.size()));
  EndLineAndClear();
}
