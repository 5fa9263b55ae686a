// The keyboard in a real terminal: keys that are no answer, the suspend
// key at a question, and the keys that must act during a long batch run.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tmux/terminal_fixture.h"

namespace {
// The run has ended and left the terminal as it found it; the status is
// not looked at here. A long batch run may still have most of its files
// to delete, under a sanitizer on a busy machine for a minute or more.
void ExpectEndedAndRestored(const TmuxRun& run) {
  ASSERT_TRUE(run.WaitForEnd()) << "the run did not end:\n" << run.Screen();
  EXPECT_EQ(run.SettingsAfter(), run.SettingsBefore());
}

TEST_F(TerminalTest, KeysWithoutACharacterAnswerOneQuestionAndKeepTheFile) {
  for (const char* name : {"a.bak", "b.bak", "c.bak", "d.bak", "e.bak"}) {
    MakeFile(name);
  }
  TmuxRun& run = Start({"/e"});
  std::vector<std::string> kept;
  // Alt-Y (Esc y at once), Shift-F6 and Alt-2 (whose PC scan codes are a
  // "Y" and a "y"), then a lone Esc: each answers its own question only.
  const std::vector<std::vector<std::string>> presses = {
      {"M-y"}, {"S-F6"}, {"M-2"}, {"Escape"}};
  for (size_t i = 0; i < presses.size(); ++i) {
    kept.push_back(WaitForQuestion(static_cast<int>(i) + 1));
    run.Press(presses[i]);
  }
  const std::string last = WaitForQuestion(5);
  ASSERT_TRUE(run.WaitForKeyWait()) << run.Screen();
  EXPECT_EQ(CountOf(run.Screen(), "? [Y/N]"), 5) << run.Screen();
  run.Press({"y"});
  ExpectCleanEnd();
  const std::string screen = run.Screen();
  for (const std::string& file : kept) {
    EXPECT_NE(screen.find(file + " ? [Y/N]\n"), std::string::npos)
        << "answered with an echo:\n"
        << screen;
    EXPECT_TRUE(Exists(HostPathOf(file))) << file;
  }
  EXPECT_FALSE(Exists(HostPathOf(last)));
}

// Typing vume, Enter and y at once, or y twice at a question: a key typed
// before a question is drawn never answers it.
TEST_F(TerminalTest, KeysTypedBeforeAQuestionNeverAnswerIt) {
  for (const char* name : {"a.bak", "b.bak", "c.bak"}) MakeFile(name);
  // The pane holds the keys typed until the program starts.
  const std::string go = state_ + "/go";
  TmuxRun::Options options;
  options.arguments = {"/e"};
  options.prelude = "stty -icanon -echo min 1; while [ ! -e " + Quoted(go) +
                    " ]; do sleep 0.01; done";
  TmuxRun& run = Start(options);
  ASSERT_TRUE(Eventually([&] { return BytesWaiting(run.PaneTty()) == 0; }));
  run.Press({"y"});
  ASSERT_TRUE(Eventually([&] { return BytesWaiting(run.PaneTty()) == 1; }));
  std::ofstream{go};
  const std::string first = WaitForQuestion(1);
  ASSERT_TRUE(run.WaitForKeyWait()) << run.Screen();
  EXPECT_EQ(CountOf(run.Screen(), "? [Y/N]"), 1) << run.Screen();
  EXPECT_TRUE(Exists(HostPathOf(first))) << "answered by the key typed ahead";
  run.Press({"n"});
  const std::string second = WaitForQuestion(2);
  run.Press({"y", "y"});
  const std::string third = WaitForQuestion(3);
  ASSERT_TRUE(run.WaitForKeyWait()) << run.Screen();
  EXPECT_EQ(CountOf(run.Screen(), "VUMED"), 1) << run.Screen();
  EXPECT_TRUE(Exists(HostPathOf(third))) << "answered by the second y";
  run.Press({"n"});
  ExpectCleanEnd();
  EXPECT_TRUE(Exists(HostPathOf(first)));
  EXPECT_FALSE(Exists(HostPathOf(second)));
  EXPECT_TRUE(Exists(HostPathOf(third)));
}

TEST_F(TerminalTest, NoByteOfABrokenSequenceOrReportAnswers) {
  for (const char* name : {"a.bak", "b.bak"}) MakeFile(name);
  TmuxRun& run = Start({"/e"});
  const std::string first = WaitForQuestion(1);
  run.Send("\x1b[[\x1b[y");                        // cut short
  run.Send("\x1b[" + std::string(15, ';') + "y");  // overlong
  // A terminal's version report, and the same in its 8-bit form.
  run.Send("\x1bP>|xyterm(1.2)\x1b\\");
  run.Send("\x90>|xyterm(1.2)\x9C");
  ASSERT_TRUE(run.WaitForKeyWait()) << run.Screen();
  EXPECT_EQ(CountOf(run.Screen(), "? [Y/N]"), 1) << run.Screen();
  run.Press({"n"});
  WaitForQuestion(2);
  run.Press({"n"});
  ExpectCleanEnd();
  EXPECT_NE(run.Screen().find(first + " ? [Y/N] n\n"), std::string::npos)
      << run.Screen();
  EXPECT_TRUE(Exists("a.bak"));
  EXPECT_TRUE(Exists("b.bak"));
}

TEST_F(TerminalTest, CtrlZAtAQuestionSuspendsAndFgAsksAgain) {
  for (const char* name : {"a.bak", "b.bak"}) MakeFile(name);
  TmuxRun& run = Start({"/e"});
  const std::string first = WaitForQuestion(1);
  const pid_t pid = run.ProgramPid();
  run.Press({"C-z"});
  ASSERT_TRUE(Eventually([&] { return ProcessState(pid) == 'T'; }));
  EXPECT_EQ(run.SettingsNow(), run.SettingsBefore());
  // Typed while stopped: it lands in the terminal, not in the program; the
  // terminal echoes it, as the modes vume put back say.
  const int column = run.CursorColumn();
  run.Press({"y"});
  ASSERT_TRUE(Eventually([&] { return run.CursorColumn() == column + 1; }))
      << run.Screen();
  run.Resume();
  ASSERT_TRUE(run.WaitForKeyWait()) << run.Screen();
  EXPECT_NE(run.SettingsNow(), run.SettingsBefore());
  EXPECT_TRUE(Exists(HostPathOf(first))) << run.Screen();
  // The question stands again, waiting: the last row with text is it.
  std::string screen = run.Screen();
  screen.erase(screen.find_last_not_of('\n') + 1);
  EXPECT_EQ(screen.substr(screen.rfind('\n') + 1),
            "\u00BB\u00BB\u00BB Erase " + first + " ? [Y/N]")
      << screen;
  run.Press({"n"});
  const std::string second = WaitForQuestion(2);
  run.Press({"y"});
  ExpectCleanEnd();
  EXPECT_TRUE(Exists(HostPathOf(first)));
  EXPECT_FALSE(Exists(HostPathOf(second)));
}

TEST_F(TerminalTest, CtrlCEndsTheRunAtOnceOnANewLine) {
  struct Case {
    const char* where;
    std::vector<std::string> before;  // pressed, and read, before Ctrl-C
  };
  const Case cases[] = {{"at a question", {}}, {"in a pause", {"n", "C-s"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    MakeFile("a.bak");
    MakeFile("b.bak");
    TmuxRun& run = Start({"/e"});
    WaitForQuestion(1);
    if (!c.before.empty()) {
      run.Press(c.before);
      ASSERT_TRUE(run.WaitForKeyWait()) << run.Screen();
    }
    run.Press({"C-c"});
    ExpectCleanEnd(128 + SIGINT);
    EXPECT_NE(run.Screen().find("^C"), std::string::npos) << run.Screen();
    // The shell's prompt comes on a line of its own.
    EXPECT_EQ(run.CursorColumn(), 0) << run.Screen();
    EXPECT_TRUE(Exists("a.bak"));
    EXPECT_TRUE(Exists("b.bak"));
  }
}

// A batch run long enough to press keys while it deletes, even where
// other work on the machine holds the keys back for a while.
class LongBatchRunTest : public TerminalTest {
 protected:
  static constexpr int kDirectories = 100;
  static constexpr int kFilesEach = 1000;

  void SetUp() override {
    TerminalTest::SetUp();
    MakeManyFiles(kDirectories, kFilesEach);
  }

  // Starts the run and presses a stray key, then key, once it deletes.
  TmuxRun& StartAndPress(const std::string& key) {
    TmuxRun& run = Start({"/b"});
    EXPECT_TRUE(run.WaitForScreen("VUMED")) << run.Screen();
    run.Press({"x", key});
    return run;
  }
};

TEST_F(LongBatchRunTest, CtrlCStopsTheRunWhateverWaits) {
  TmuxRun& run = Start({"/b"});
  ASSERT_TRUE(run.WaitForScreen("VUMED")) << run.Screen();
  // Enter by mistake: a key no batch run reads, waiting at the head.
  run.Press({"Enter"});
  // Twice at once: both reach the run, none the script after it.
  run.Press({"C-c", "C-c"});
  ExpectCleanEnd(128 + SIGINT);
  EXPECT_NE(run.Screen().find("^C"), std::string::npos) << run.Screen();
  EXPECT_GT(FilesLeft(), 0) << "the run went on to its end";
}

TEST_F(LongBatchRunTest, CtrlBackslashIsCtrlBreakWhateverWaits) {
  TmuxRun& run = StartAndPress("C-\\");
  ExpectEndedAndRestored(run);
  EXPECT_NE(run.Screen().find("^C"), std::string::npos) << run.Screen();
  EXPECT_GT(FilesLeft(), 0) << "the run went on to its end";
}

TEST_F(LongBatchRunTest, CtrlZSuspendsWhateverWaits) {
  const int all = FilesLeft();
  TmuxRun& run = StartAndPress("C-z");
  const pid_t pid = run.ProgramPid();
  ASSERT_TRUE(Eventually([&] { return ProcessState(pid) == 'T'; }))
      << run.Screen();
  const int left = FilesLeft();
  EXPECT_GT(left, 0);
  EXPECT_LT(left, all);
  EXPECT_EQ(run.SettingsNow(), run.SettingsBefore());
  // Counted again once the terminal has been looked at: still stopped,
  // and no file went meanwhile.
  EXPECT_EQ(ProcessState(pid), 'T');
  EXPECT_EQ(FilesLeft(), left) << "deleted while stopped";
  run.Resume();
  ExpectEndedAndRestored(run);
  EXPECT_EQ(FilesLeft(), 0) << "status " << run.ExitStatus() << ", state "
                            << ProcessState(pid) << "\n"
                            << run.Screen();
}
}  // namespace
