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
  ExpectCleanEnding(run, 0x1F);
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
    ExpectCleanEnding(run, 0x1F);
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
