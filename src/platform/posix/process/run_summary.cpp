// The words of the summary line, apart from where it is written, so that
// tools comparing runs can tell the line the terminal build adds.
#include "platform/posix/process/run_summary.h"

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
