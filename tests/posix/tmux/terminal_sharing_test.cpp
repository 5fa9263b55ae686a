// The terminal shared with another program of the same command line: a
// reader of the record (head, a pager) writes on it and sets its own modes
// while the run goes on.
#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tmux/terminal_fixture.h"

namespace {
TEST_F(TerminalTest, AnotherProgramsLinesComeOutStraight) {
  MakeFile("a.bak");
  TmuxRun& run = Start({"/e"}, "| head -3");
  WaitForQuestion(1);
  // head writes the record's first lines while the question waits.
  ASSERT_TRUE(Eventually([&] {
    return CountOf(run.Screen(), "Copyright (C)") == 2;
  })) << run.Screen();
  std::istringstream screen(run.Screen());
  for (std::string row; std::getline(screen, row);) {
    if (row.find("Copyright (C)") != std::string::npos) {
      EXPECT_EQ(row.find("Copyright (C)"), 0u) << run.Screen();
    }
  }
  // The answer's record finds head gone: the run ends there.
  run.Press({"y"});
  ExpectCleanEnd();
  EXPECT_TRUE(Exists("a.bak"));
}

TEST_F(TerminalTest, ModesAnotherProgramSetMeanwhileStay) {
  // A pager on the same terminal, while the run waits at a question:
  // started first, it held the terminal in its own modes and now puts back
  // the shell's as it quits; or, started after the run, it sets its own.
  struct Case {
    const char* what;
    bool startedFirst;
  };
  for (const Case& c : {Case{"quits", true}, Case{"takes over", false}}) {
    SCOPED_TRACE(c.what);
    MakeFile("a.bak");
    const std::string shellModes = base_ + "/shell";
    const std::string pagerModes = "-icrnl -icanon -echo -isig";
    TmuxRun::Options options;
    options.arguments = {"/e"};
    options.prelude = "stty -g > " + Quoted(shellModes);
    if (c.startedFirst) options.prelude += "; stty " + pagerModes;
    TmuxRun& run = Start(options);
    WaitForQuestion(1);
    std::string shell;
    std::ifstream(shellModes) >> shell;
    const std::string tty = "stty -F " + run.PaneTty() + " ";
    RunAndRead(tty + (c.startedFirst ? shell : pagerModes));
    const std::string pagerLeft = run.SettingsNow();
    ASSERT_EQ(kill(run.ProgramPid(), SIGTERM), 0);
    ASSERT_TRUE(run.WaitForEnd()) << run.Screen();
    EXPECT_EQ(run.SettingsAfter(), pagerLeft)
        << "the run overruled the pager's modes";
    EXPECT_TRUE(Exists("a.bak"));
  }
}
}  // namespace
