/*
 * Checks how a run waiting at a question or in a pause reacts to signals, sent with kill or typed
 * as control keys into the tmux pane. The tests wait for the question before they signal, so that
 * the signal meets a known state. A run that is ended must report 128 plus the signal number and
 * leave its files; one that is stopped must give up its terminal modes, take them again after
 * Resume and still accept an answer.
 */
#include <signal.h>

#include <fstream>

#include "tmux/terminal_fixture.h"

namespace {
class BreakSignalTest : public TerminalTest,
                        public ::testing::WithParamInterface<int> {};

TEST_P(BreakSignalTest, EndsTheRunWithCaretCAtTheWaitingQuestion) {
  MakeFile("a.bak");
  TmuxRun& run = Start({"/e"});
  WaitForQuestion(1);
  ASSERT_EQ(kill(run.ProgramPid(), GetParam()), 0);
  // The status a shell reports for a death by signal: SIGINT is 2, so 130 is expected, and SIGTERM
  // is 15, so 143.
  ExpectCleanEnd(128 + GetParam());
  EXPECT_NE(run.Screen().find("? [Y/N] ^C"), std::string::npos) << run.Screen();
  EXPECT_TRUE(Exists("a.bak"));
}

INSTANTIATE_TEST_SUITE_P(StandsForCtrlBreak, BreakSignalTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Gives the name without its SIG prefix, such as INT, which is a valid
                           // test name suffix.
                           return std::string(sigabbrev_np(info.param));
                         });

// Where no thread can be made for the signals, the run's own thread takes
// them: Ctrl-C at a question, Ctrl-\\ after a stray key, a stop and fg,
// each as with the thread.
TEST_F(TerminalTest, SignalKeysActWhereNoThreadCanBeMade) {
  struct Case {
    std::vector<std::string> keys;
    int status;
  };
  const Case cases[] = {{{"C-c"}, 128 + SIGINT},
                        {{"x", "C-\\"}, 128 + SIGQUIT}};
  for (const Case& c : cases) {
    MakeFile("a.bak");
    TmuxRun::Options options;
    options.arguments = {"/e"};
    options.program = VUME_THREADLESS_PROGRAM;
    options.prelude = "ulimit -c 0";  // Ctrl-\\ writes no core
    TmuxRun& run = Start(options);
    WaitForQuestion(1);
    run.Press(c.keys);
    ExpectCleanEnd(c.status);
    EXPECT_NE(run.Screen().find("^C"), std::string::npos) << run.Screen();
    EXPECT_TRUE(Exists("a.bak"));
  }
  // The file is still there from the last pass above, whose run ended without deleting it, so none
  // is made here.
  TmuxRun::Options options;
  options.arguments = {"/e"};
  options.program = VUME_THREADLESS_PROGRAM;
  TmuxRun& run = Start(options);
  WaitForQuestion(1);
  const pid_t pid = run.ProgramPid();
  run.Press({"C-z"});
  ASSERT_TRUE(Eventually([&] { return ProcessState(pid) == 'T'; }));
  EXPECT_EQ(run.SettingsNow(), run.SettingsBefore());
  run.Resume();
  // The y must wait until the run has set its own modes again; before that the terminal is still
  // in the shell's.
  ASSERT_TRUE(
      Eventually([&] { return run.SettingsNow() != run.SettingsBefore(); }));
  run.Press({"y"});
  ExpectCleanEnd();
  EXPECT_FALSE(Exists("a.bak"));
}

TEST_F(TerminalTest, ABreakAlsoEndsAPause) {
  for (const char* name : {"a.bak", "b.bak"}) MakeFile(name);
  TmuxRun& run = Start({"/e"});
  WaitForQuestion(1);
  run.Press({"n", "C-s"});
  // Both keys must have been read first, or the signal could still meet the question instead of
  // the pause.
  ASSERT_TRUE(run.WaitForKeyWait()) << run.Screen();
  ASSERT_EQ(kill(run.ProgramPid(), SIGINT), 0);
  ExpectCleanEnd(128 + SIGINT);
  EXPECT_NE(run.Screen().find("^C"), std::string::npos) << run.Screen();
  EXPECT_TRUE(Exists("a.bak"));
  EXPECT_TRUE(Exists("b.bak"));
}

TEST_F(TerminalTest, AFaultEndsTheRunQuietly) {
  for (const int fault : {SIGSEGV, SIGFPE, SIGBUS}) {
    MakeFile("a.bak");
    TmuxRun& run = Start({"/e"});
    WaitForQuestion(1);
    // The signal is only sent, no real fault occurs; SIGSEGV is 11, so the status is 139.
    ASSERT_EQ(kill(run.ProgramPid(), fault), 0);
    ExpectCleanEnd(128 + fault);
    const std::string screen = run.Screen();
    EXPECT_EQ(screen.find("^C"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("vume: ended by"), std::string::npos) << screen;
    EXPECT_TRUE(Exists("a.bak"));
  }
}

TEST_F(TerminalTest, AStoppedRunHandsTheTerminalBack) {
  MakeFile("a.bak");
  TmuxRun& run = Start({"/e"});
  WaitForQuestion(1);
  const pid_t pid = run.ProgramPid();
  const std::string raw = run.SettingsNow();
  EXPECT_NE(raw, run.SettingsBefore());
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  // kill can return before the process has stopped, so the settings are compared only once its
  // state is T.
  ASSERT_TRUE(Eventually([&] { return ProcessState(pid) == 'T'; }));
  EXPECT_EQ(run.SettingsNow(), run.SettingsBefore());
  run.Resume();
  EXPECT_TRUE(Eventually([&] { return run.SettingsNow() == raw; }));
  run.Press({"y"});
  ExpectCleanEnd();
  EXPECT_FALSE(Exists("a.bak"));
}
}  // namespace
