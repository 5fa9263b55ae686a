// Every way a run ends: the user's colour comes back, the exit handler
// runs exactly once, and the exit status is 0.
#include <gtest/gtest.h>

#include <string>

#include "run_helpers.h"

namespace {

// Prompt in 1Fh: ErrorAttr 1Ch, NormalAttr 17h.
constexpr char kScreen[] = "prompt 3 1F C:\\>\n";

TEST(Endings, HelpRequestShowsUsageAndSearchesNothing) {
  const FinishedRun run = RunScenario(std::string(kScreen) +
                                      "file C:\\A.BAK\ncommand vume /? /b\n");
  ExpectCleanEnding(run, 0x1F);
  const int syntax = run.RowWith("Syntax:");
  ASSERT_NE(syntax, 0);
  EXPECT_EQ(run.RowWith("Scanning"), 0);
  EXPECT_EQ(run.pc->dos.totalCalls, 0);
  EXPECT_EQ(run.CursorRow(), syntax + 7);
  EXPECT_EQ(run.Attributes(run.CursorRow()), "1Fx80");
  EXPECT_EQ(run.Files(), std::vector<std::string>{"C:\\A.BAK"});
}

TEST(Endings, BatchModeRefusalRingsAndReportsInTheErrorColour) {
  const FinishedRun run = RunScenario(std::string(kScreen) +
                                      "file C:\\A.EXE\ncommand vume EXE /b\n");
  ExpectCleanEnding(run, 0x1F, 3);
  EXPECT_EQ(run.pc->screen.bells, 1);
  const int refusal = run.RowWith("Illegal");
  ASSERT_NE(refusal, 0);
  EXPECT_EQ(run.Row(refusal), "Illegal filetype for batch mode:  .EXE");
  EXPECT_EQ(run.Attributes(refusal), "1Cx38 17x42");
  EXPECT_EQ(run.Attributes(refusal + 1), "1Fx80");
  EXPECT_EQ(run.CursorRow(), refusal + 1);
  EXPECT_EQ(run.RowWith("Scanning"), 0);
  EXPECT_EQ(run.Files(), std::vector<std::string>{"C:\\A.EXE"});
}

TEST(Endings, StartDirectoryThatCannotBeSearched) {
  for (const char* arguments : {"X:\\ /b", "C:\\NOWHERE\\ /b", "D:\\ /b"}) {
    const FinishedRun run = RunScenario(
        std::string(kScreen) + "not-ready D\ncommand vume " + arguments + "\n");
    SCOPED_TRACE(arguments);
    ExpectCleanEnding(run, 0x1F, 2);
    const int header = run.RowWith("Scanning");
    ASSERT_NE(header, 0);
    EXPECT_EQ(run.Row(header + 3), "Invalid path specification!");
    EXPECT_EQ(run.Attributes(header + 3), "1Cx27 17x53");
    EXPECT_EQ(run.Attributes(header + 4), "1Fx80");
  }
}

TEST(Endings, StartDirectoryWithoutSubdirectoriesIsNoError) {
  const FinishedRun run =
      RunScenario(std::string(kScreen) + "command vume /b\n");
  EXPECT_EQ(run.RowWith("Invalid"), 0);
}

// The status of each ending, and the totals a complete walk reports (the
// PC's screen shows none of them).
TEST(Endings, EachEndingHasItsStatusAndOnlyACompleteWalkReportsTotals) {
  constexpr char kFiles[] =
      "file C:\\A.BAK\nfile C:\\B.BAK\nfile C:\\C.BAK\ndir C:\\SUB\n"
      "file C:\\SUB\\D.BAK\n";
  struct Case {
    const char* name;
    const char* lines;  // after the prompt and the files
    uint8_t status;
    bool reported;
    RunTotals totals;  // deleted, kept, failed, directories passed over
  };
  const Case cases[] = {
      {"answered y and n",
       "command vume\nkeys y n Enter y\n",
       0,
       true,
       {2, 2, 0, 0}},
      {"a deletion fails",
       "command vume /b\nfail delete C:\\B.BAK 5\n",
       1,
       true,
       {3, 0, 1, 0}},
      {"a subdirectory cannot be searched",
       "command vume /b\nfail search C:\\SUB 3\n",
       1,
       true,
       {3, 0, 0, 1}},
      {"nothing matches", "command vume .TMP /b\n", 0, true, {0, 0, 0, 0}},
      {"help request", "command vume /?\n", 0, false, {}},
      {"refused command line", "command vume .COM /b\n", 3, false, {}},
      {"start directory missing",
       "command vume C:\\NOWHERE\\ /b\n",
       2,
       false,
       {}},
      // Ctrl-C and Ctrl-Break add nothing to the status: what failed
      // before them still counts.
      {"Ctrl-C at a question", "command vume\nkeys y Ctrl-C\n", 0, false, {}},
      {"Ctrl-C after a failure",
       "command vume\nkeys y Ctrl-C\nfail delete C:\\A.BAK 5\n",
       1,
       false,
       {}},
      {"Ctrl-Break after a failure",
       "command vume /b\nfail delete C:\\A.BAK 5\nbreak 30\n",
       1,
       false,
       {}},
      {"DOS's Ctrl-C after a failure",
       "command vume /b\nfail delete C:\\A.BAK 5\ndos-break 5\n",
       1,
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FinishedRun run =
        RunScenario(std::string(kScreen) + kFiles + c.lines);
    ExpectCleanEnding(run, 0x1F, c.status);
    const sim::ReportedTotals& report = run.pc->report;
    ASSERT_EQ(report.reported, c.reported) << run.Screen();
    if (!c.reported) continue;
    EXPECT_EQ(report.totals.deleted, c.totals.deleted);
    EXPECT_EQ(report.totals.kept, c.totals.kept);
    EXPECT_EQ(report.totals.failed, c.totals.failed);
    EXPECT_EQ(report.totals.directoriesPassedOver,
              c.totals.directoriesPassedOver);
  }
}

// A run with output and questions, for striking at every point of it.
constexpr char kBusyRun[] =
    "prompt 3 1F C:\\>\ncommand vume\n"
    "file C:\\A.BAK\ndir C:\\DOCS\nfile C:\\DOCS\\B.BAK\nfile C:\\DOCS\\C.BAK\n"
    "keys n y n\n";

TEST(Endings, CtrlBreakAtAnyOutputOrKeyReadEndsWithCaretC) {
  const FinishedRun whole = RunScenario(kBusyRun);
  ASSERT_TRUE(whole.outcome.ended);
  const int calls = whole.outcome.consoleCalls;
  ASSERT_GT(calls, 30);
  for (int nth = 1; nth <= calls; ++nth) {
    const FinishedRun run = RunScenario(std::string(kBusyRun) + "break " +
                                        std::to_string(nth) + "\n");
    SCOPED_TRACE(nth);
    ExpectCleanEnding(run, 0x1F);
    EXPECT_EQ(run.Attributes(run.CursorRow()), "1Fx80");
    if (nth == calls) {
      // Pressed during the way out itself: the run is ending anyway.
      EXPECT_EQ(run.RowWith("^C"), 0);
      continue;
    }
    // ^C stands where the interrupted output left the cursor, and a line
    // break follows it.
    EXPECT_NE(run.Row(run.CursorRow() - 1).find("^C"), std::string::npos)
        << run.Screen();
    EXPECT_EQ(run.CursorColumn(), 1);
    EXPECT_TRUE(run.pc->keyboard.buffer.empty()) << "typed-ahead keys go";
    // Whatever was not yet answered y stays.
    EXPECT_LE(run.pc->dos.deletedPaths.size(), 1u);
  }
}

TEST(Endings, TheOperatingSystemsCtrlCAndADivideFaultShowNothing) {
  const FinishedRun whole = RunScenario(kBusyRun);
  const int dosCalls = whole.pc->dos.totalCalls;
  for (int nth = 1; nth <= dosCalls; ++nth) {
    const FinishedRun run = RunScenario(std::string(kBusyRun) + "dos-break " +
                                        std::to_string(nth) + "\n");
    SCOPED_TRACE(nth);
    ExpectCleanEnding(run, 0x1F);
    EXPECT_EQ(run.RowWith("^C"), 0);
  }
  // Up to the last call, the exit handler's own: it divides nothing.
  for (int nth = 1; nth < whole.outcome.consoleCalls; nth += 7) {
    const FinishedRun run = RunScenario(
        std::string(kBusyRun) + "divide-fault " + std::to_string(nth) + "\n");
    SCOPED_TRACE(nth);
    ExpectCleanEnding(run, 0x1F);
    EXPECT_FALSE(run.outcome.faultReportShown);
  }
}

}  // namespace
