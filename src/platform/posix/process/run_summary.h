// The line the terminal build ends a walk with: what was deleted, kept
// and failed, how many directories were passed over, and what the run
// left by design and why.
#pragma once

#include <stdint.h>

#include <string>

#include "platform/backend.h"

namespace posix {
// What the line tells beside the core's totals.
struct SummaryDetails {
  bool rehearsed = false;  // a dry run: told in the conditional
  bool toTrash = false;    // files went to the trash
  // Files that matched but are never deleted: read-only, hidden, links
  // and anything else that is no plain file.
  uint32_t protectedFiles = 0;
  // Directories not walked because their names have an extension.
  uint32_t directoriesWithExtension = 0;
  // Mount points (and directories of other file systems) never walked.
  uint32_t mountPoints = 0;
  // Stopped on its way: the counts so far, and nothing of what was left,
  // as most of the tree was never looked at.
  bool stopped = false;
};

// "3 files deleted, 1 kept, 0 failed, 0 directories passed over; left: 2
// protected files, 1 directory with an extension (/e walks it), 1 mount
// point (never walked)", or "no
// files with the extension BAK" when the walk met none.
std::string SummaryLine(const RunTotals& totals, const std::string& extension,
                        const SummaryDetails& details = {});
}  // namespace posix
