// How runs in a terminal end: each signal in each state a run waits in,
// a signal ignored at start, a standard output that fails, memory that
// runs out, and the summary line.
#include <signal.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "tmux/terminal_fixture.h"

namespace {
// Where a run stands when the signal comes.
enum class State { kQuestion, kBatch, kPause };

const char* NameOf(State state) {
  switch (state) {
    case State::kQuestion:
      return "AtAQuestion";
    case State::kBatch:
      return "DuringABatchRun";
    case State::kPause:
      return "InAPause";
  }
  return "";
}

class SignalInStateTest
    : public TerminalTest,
      public ::testing::WithParamInterface<std::tuple<int, State>> {};

TEST_P(SignalInStateTest, EndsTheRunAsThatSignalWithTheTerminalAsFound) {
  const auto [signal, state] = GetParam();
  if (state == State::kBatch) {
    // Long enough to be paused on its way, also on a loaded machine.
    MakeManyFiles(40, 1000);
  } else {
    MakeFile("a.bak");
    MakeFile("b.bak");
  }
  TmuxRun& run = Start({state == State::kBatch ? "/b" : "/e"});
  switch (state) {
    case State::kQuestion:
      WaitForQuestion(1);
      break;
    case State::kBatch:
      // Ctrl-S holds the batch run between two files.
      ASSERT_TRUE(run.WaitForScreen("VUMED")) << run.Screen();
      run.Press({"C-s"});
      break;
    case State::kPause:
      WaitForQuestion(1);
      run.Press({"n", "C-s"});
      break;
  }
  // Paused, or at the question: the run waits for a key.
  ASSERT_TRUE(run.WaitForKeyWait()) << run.Screen();
  ASSERT_EQ(kill(run.ProgramPid(), signal), 0);
  ExpectCleanEnd(128 + signal);
  EXPECT_EQ(run.SettingsNow(), run.SettingsBefore());
  if (state == State::kBatch) {
    EXPECT_GT(FilesLeft(), 0) << "the batch run was not stopped on its way";
  } else {
    EXPECT_TRUE(Exists("a.bak"));
    EXPECT_TRUE(Exists("b.bak"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    EverySignalThatEndsAProcess, SignalInStateTest,
    ::testing::Combine(
        ::testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                          SIGXCPU, SIGXFSZ, SIGHUP, SIGTERM, SIGQUIT, SIGINT,
                          SIGPIPE, SIGSEGV),
        ::testing::Values(State::kQuestion, State::kBatch, State::kPause)),
    [](const ::testing::TestParamInfo<std::tuple<int, State>>& info) {
      return std::string(sigabbrev_np(std::get<0>(info.param))) +
             NameOf(std::get<1>(info.param));
    });

TEST_F(TerminalTest, AHangUpIgnoredAtStartLeavesTheRunGoing) {
  MakeFile("a.bak");
  TmuxRun::Options options;
  options.arguments = {"/e"};
  options.launcher = "nohup";
  options.redirect = "> " + Quoted(state_ + "/record");
  TmuxRun& run = Start(options);
  WaitForQuestion(1);
  ASSERT_EQ(kill(run.ProgramPid(), SIGHUP), 0);
  // Taken, and so ignored, before the answer comes.
  ASSERT_TRUE(Eventually(
      [&] { return !test_support::SignalPending(run.ProgramPid(), SIGHUP); }));
  run.Press({"y"});
  ExpectCleanEnd();
  EXPECT_FALSE(Exists("a.bak"));
}

TEST_F(TerminalTest, AStandardOutputThatCannotBeWrittenEndsTheRun) {
  MakeFile("a.bak");
  TmuxRun& run = Start({"/b"}, "> /dev/full");
  ExpectCleanEnd(1);
  // The record's first write fails before the first file is deleted.
  EXPECT_TRUE(Exists("a.bak")) << run.Screen();
}

TEST_F(TerminalTest, RunningOutOfMemoryEndsTheRunWithTheTerminalAsFound) {
  // Names too long to be held without an allocation each.
  for (int i = 0; i < 50; ++i) {
    MakeFile("a file with a long name " + std::to_string(i) + ".bak");
  }
  TmuxRun::Options options;
  options.arguments = {"/e"};
  options.program = VUME_STARVED_PROGRAM;
  // Enough for the start and the first question, too little for the walk.
  options.launcher = "env VUME_TEST_ALLOCATIONS=60";
  TmuxRun& run = Start(options);
  ASSERT_TRUE(run.WaitForEnd()) << run.Screen();
  EXPECT_EQ(run.ExitStatus(), "1") << run.Screen();
  EXPECT_EQ(run.SettingsAfter(), run.SettingsBefore());
  EXPECT_NE(run.Screen().find("vume: out of memory"), std::string::npos)
      << run.Screen();
}

TEST_F(TerminalTest, TheSummaryLineClosesACompleteWalk) {
  MakeDirectory("sub");
  MakeFile("a.bak");
  MakeFile("sub/b.bak");
  MakeFile("sub/c.bak");
  TmuxRun& run = Start({"/e"});
  WaitForQuestion(1);
  run.Press({"y"});
  WaitForQuestion(2);
  // The file the second question names is gone when the answer comes.
  const std::string second = WaitForQuestion(2);
  std::filesystem::remove(drive_ + "/" + HostPathOf(second));
  run.Press({"y"});
  WaitForQuestion(3);
  run.Press({"n"});
  ExpectCleanEnd(1);
  // In the error colour, as something failed.
  EXPECT_NE(run.ColouredScreen().find("\x1b[91m1 file deleted, 1 kept, 1 "
                                      "failed, 0 directories passed over"),
            std::string::npos)
      << run.ColouredScreen();
  Start({".tmp", "/b"});
  ExpectCleanEnd();
  // Not in the error colour: nothing failed. (It takes the place of the
  // start directory's line, which had nothing to show.)
  const std::string screen = run_->ColouredScreen();
  EXPECT_NE(screen.find("no files with the extension TMP"), std::string::npos)
      << screen;
  EXPECT_EQ(screen.find("\x1b[91mno files"), std::string::npos) << screen;
  EXPECT_EQ(run_->Screen().find("\n.\n"), std::string::npos) << run_->Screen();
}
}  // namespace
