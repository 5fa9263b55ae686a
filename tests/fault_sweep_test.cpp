// Every DOS call of a run fails in turn, the way a failing disk or a
// vanishing directory would make it fail. Whatever fails, the run ends
// cleanly and deletes nothing it should not.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/backend.h"
#include "run_helpers.h"

namespace {

constexpr char kDrive[] =
    "prompt 3 1F C:\\>\n"
    "file C:\\A.BAK\n"
    "file C:\\LOCKED.BAK R\n"
    "dir C:\\DOCS\n"
    "file C:\\DOCS\\B.BAK\n"
    "file C:\\DOCS\\HIDDEN.BAK H\n"
    "file C:\\DOCS\\KEEP.TXT\n"
    "dir C:\\DOCS\\SUB\n"
    "file C:\\DOCS\\SUB\\C.BAK\n"
    "file C:\\DOCS\\SUB\\SYSTEM.BAK S\n"
    "dir C:\\DOCS\\OLD.DIR\n"
    "file C:\\DOCS\\OLD.DIR\\D.BAK\n"
    "dir C:\\TOOLS\n"
    "file C:\\TOOLS\\E.BAK\n";

// What a run without /e may delete at most.
const std::set<std::string> kMayGo = {
    "C:\\A.BAK", "C:\\DOCS\\B.BAK", "C:\\DOCS\\SUB\\C.BAK", "C:\\TOOLS\\E.BAK"};

struct CallCodes {
  const char* call;
  std::vector<uint16_t> codes;
};

const CallCodes kFailures[] = {
    {"find-first",
     {kDosPathNotFound, kDosNoMoreFiles, kDosDeviceErrorBase + 2}},
    {"find-next", {kDosPathNotFound, kDosNoMoreFiles, kDosDeviceErrorBase + 2}},
    {"delete", {kDosAccessDenied, kDosFileNotFound}},
};

int CallsOf(const FinishedRun& run, const std::string& call) {
  const sim::DosCall kind = call == "find-first"  ? sim::DosCall::kFindFirst
                            : call == "find-next" ? sim::DosCall::kFindNext
                                                  : sim::DosCall::kDelete;
  auto found = run.pc->dos.callCounts.find(kind);
  return found == run.pc->dos.callCounts.end() ? 0 : found->second;
}

void SweepFailures(const std::string& command) {
  const std::string base =
      std::string(kDrive) + "command " + command + "\nkeys y y y y y y\n";
  const FinishedRun clean = RunScenario(base);
  ASSERT_EQ(clean.pc->dos.deletedPaths.size(), kMayGo.size());
  for (const CallCodes& failure : kFailures) {
    const int calls = CallsOf(clean, failure.call);
    ASSERT_GT(calls, 0);
    for (int nth = 1; nth <= calls; ++nth) {
      for (const uint16_t code : failure.codes) {
        SCOPED_TRACE(command + ": " + failure.call + " " + std::to_string(nth) +
                     " fails with " + std::to_string(code));
        const FinishedRun run = RunScenario(
            base + "fail nth " + failure.call + " " + std::to_string(nth) +
                " " + std::to_string(code) + "\n",
            /*allowEmptyKeyboard=*/false);
        const bool deletionFailed = std::string(failure.call) == "delete";
        // Only the start directory's own search reports anything.
        const bool startFailed = std::string(failure.call) == "find-first" &&
                                 nth == 2 && code != kDosNoMoreFiles;
        // Find first alternates between a pass (odd calls) and the walk's
        // search of the same directory (even calls). A pass's failing
        // first search finds nothing, as for a pattern nothing matches;
        // every other failure but "no more files" leaves something undone,
        // and the status says so.
        const bool passFirst =
            std::string(failure.call) == "find-first" && nth % 2 == 1;
        const uint8_t status = startFailed      ? 2
                               : deletionFailed ? 1
                               : passFirst      ? 0
                                           : (code != kDosNoMoreFiles ? 1 : 0);
        ExpectCleanEnding(run, 0x1F, status);
        EXPECT_EQ(run.Attributes(run.CursorRow()), "1Fx80");
        for (const std::string& path : run.pc->dos.deletedPaths)
          EXPECT_EQ(kMayGo.count(path), 1u) << path;
        EXPECT_EQ(run.RowWith("ERROR erasing this file!") != 0, deletionFailed)
            << run.Screen();
        if (deletionFailed) {
          EXPECT_EQ(run.pc->dos.deletedPaths.size(), kMayGo.size() - 1);
        }
        EXPECT_EQ(run.RowWith("Invalid path specification!") != 0, startFailed)
            << run.Screen();
      }
    }
  }
}

TEST(FaultSweep, InteractiveRun) { SweepFailures("vume"); }

TEST(FaultSweep, BatchRun) { SweepFailures("vume /b"); }

}  // namespace
