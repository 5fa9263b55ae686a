/*
 * Pins the exact wording of the line that posix::SummaryLine makes from a run's totals, its
 * extension and its details. The counts come first, or a "no files" phrase in their place, and
 * what was left by design follows after "left:". The details also choose the verb, for a dry run,
 * the trash or both, and a stopped run leaves the last part out.
 */
#include "platform/posix/process/run_summary.h"

#include <gtest/gtest.h>

namespace {
TEST(RunSummary, SaysWhatTheRunDidAndWhatItLeft) {
  struct Case {
    RunTotals totals;  // deleted, kept, failed, directories passed over
    // Empty stands for files without an extension, which has a phrase of its own.
    const char* extension;
    posix::SummaryDetails details;
    const char* line;
  };
  using Details = posix::SummaryDetails;
  // Nouns agree with their own count: 1 gives "1 file" and "walks it", 0 and 2 give the plural and
  // "walks them". Zero totals turn into "no files" even when directories were passed over or mount
  // points left; protected files or a stopped run bring the zero counts back.
  const Case cases[] = {
      {{3, 1, 0, 0},
       "BAK",
       {},
       "3 files deleted, 1 kept, 0 failed, 0 directories passed over"},
      {{1, 0, 1, 1},
       "BAK",
       {},
       "1 file deleted, 0 kept, 1 failed, 1 directory passed over"},
      {{0, 0, 0, 0}, "BAK", {}, "no files with the extension BAK"},
      {{0, 0, 0, 0}, "", {}, "no files without an extension"},
      {{0, 0, 0, 2},
       "TMP",
       {},
       "no files with the extension TMP, 2 directories passed over"},
      // What was left by design, and why.
      {{1, 0, 0, 0},
       "BAK",
       Details{.protectedFiles = 3, .directoriesWithExtension = 1},
       "1 file deleted, 0 kept, 0 failed, 0 directories passed over; left: "
       "3 protected files, 1 directory with an extension (/e walks it)"},
      {{0, 0, 0, 0},
       "BAK",
       Details{.directoriesWithExtension = 2, .mountPoints = 1},
       "no files with the extension BAK; left: 2 directories with an "
       "extension (/e walks them), 1 mount point (never walked)"},
      // Protected files matched: there were files with the extension.
      {{0, 0, 0, 0},
       "BAK",
       Details{.protectedFiles = 1},
       "0 files deleted, 0 kept, 0 failed, 0 directories passed over; left: "
       "1 protected file"},
      {{0, 0, 0, 0},
       "BAK",
       Details{.directoriesWithExtension = 2},
       "no files with the extension BAK; left: 2 directories with an "
       "extension (/e walks them)"},
      // A dry run, the trash, and both.
      {{2, 0, 0, 0},
       "BAK",
       Details{.rehearsed = true},
       "2 files would be deleted, 0 kept, 0 failed, 0 directories passed "
       "over"},
      {{2, 0, 0, 0},
       "BAK",
       Details{.toTrash = true},
       "2 files moved to the trash, 0 kept, 0 failed, 0 directories passed "
       "over"},
      {{1, 0, 0, 0},
       "BAK",
       Details{.rehearsed = true, .toTrash = true},
       "1 file would be moved to the trash, 0 kept, 0 failed, 0 directories "
       "passed over"},
      // Stopped: the counts so far, even none, and nothing of what was left.
      {{0, 0, 0, 0},
       "BAK",
       Details{.protectedFiles = 2, .stopped = true},
       "stopped: 0 files deleted, 0 kept, 0 failed, 0 directories passed "
       "over"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(posix::SummaryLine(c.totals, c.extension, c.details), c.line);
  }
}
}  // namespace
