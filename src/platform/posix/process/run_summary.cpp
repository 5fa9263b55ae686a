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

// What became of the files taken, in the conditional for a dry run.
const char* Taken(const SummaryDetails& details) {
  if (details.rehearsed) {
    return details.toTrash ? " would be moved to the trash"
                           : " would be deleted";
  }
  return details.toTrash ? " moved to the trash" : " deleted";
}

// "; left: 2 protected files, 1 directory with an extension (/e walks
// it), 1 mount point (never walked)", or nothing when the run left
// nothing by design.
std::string Left(const SummaryDetails& details) {
  std::string left;
  if (details.protectedFiles != 0) {
    left = Counted(details.protectedFiles, "protected file", "protected files");
  }
  if (details.directoriesWithExtension != 0) {
    if (!left.empty()) left += ", ";
    const bool one = details.directoriesWithExtension == 1;
    left +=
        Counted(details.directoriesWithExtension, "directory with an extension",
                "directories with an extension") +
        (one ? " (/e walks it)" : " (/e walks them)");
  }
  if (details.mountPoints != 0) {
    if (!left.empty()) left += ", ";
    left += Counted(details.mountPoints, "mount point", "mount points") +
            " (never walked)";
  }
  return left.empty() ? left : "; left: " + left;
}
}  // namespace

std::string SummaryLine(const RunTotals& totals, const std::string& extension,
                        const SummaryDetails& details) {
  const std::string passedOver =
      Counted(totals.directoriesPassedOver, "directory", "directories") +
      " passed over";
  const std::string counts =
      Counted(totals.deleted, "file", "files") + Taken(details) + ", " +
      std::to_string(totals.kept) + " kept, " + std::to_string(totals.failed) +
      " failed, " + passedOver;
  if (details.stopped) return "stopped: " + counts;
  const bool anyFile =
      totals.deleted + totals.kept + totals.failed + details.protectedFiles !=
      0;
  if (anyFile) return counts + Left(details);
  const std::string none = totals.directoriesPassedOver == 0
                               ? NoFiles(extension)
                               : NoFiles(extension) + ", " + passedOver;
  return none + Left(details);
}
}  // namespace posix
