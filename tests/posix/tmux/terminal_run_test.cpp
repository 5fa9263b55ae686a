#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tmux/terminal_fixture.h"

namespace {
TEST_F(TerminalTest, EachAnswerDecidesItsFile) {
  for (const char* name : {"a.bak", "b.bak", "c.bak", "d.bak"}) MakeFile(name);
  TmuxRun& run = Start({"/e"});
  const std::string yes = WaitForQuestion(1);
  run.Press({"y"});
  const std::string no = WaitForQuestion(2);
  run.Press({"n"});
  const std::string enter = WaitForQuestion(3);
  run.Press({"Enter"});
  const std::string stopped = WaitForQuestion(4);
  run.Press({"C-c"});
  ExpectCleanEnd(130);
  const std::string screen = run.Screen();
  EXPECT_NE(
      screen.find(yes +
                  " ? [Y/N] y  \u00BB\u00BB\u00BB VUMED \u00AB\u00AB\u00AB"),
      std::string::npos)
      << screen;
  EXPECT_NE(screen.find(no + " ? [Y/N] n\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find(enter + " ? [Y/N]\n"), std::string::npos) << screen;
  EXPECT_FALSE(Exists(HostPathOf(yes)));
  for (const std::string& kept : {no, enter, stopped}) {
    EXPECT_TRUE(Exists(HostPathOf(kept))) << kept;
  }
}

// Each question takes the key typed while it stands (keys typed before it
// are dropped: terminal_keys_test).
TEST_F(TerminalTest, EachQuestionTakesTheKeyTypedAtIt) {
  for (const char* name : {"a.bak", "b.bak", "c.bak"}) MakeFile(name);
  TmuxRun& run = Start({"/e"});
  for (int i = 0; i < 3; ++i) {
    WaitForQuestion(i + 1);
    run.Press({i == 1 ? "n" : "y"});
  }
  ExpectCleanEnd();
  const std::string screen = run.Screen();
  const std::string answers[] = {"y", "n", "y"};
  for (int i = 0; i < 3; ++i) {
    const std::string file = WaitForQuestion(i + 1);
    EXPECT_NE(screen.find(file + " ? [Y/N] " + answers[i]), std::string::npos)
        << screen;
    EXPECT_EQ(Exists(HostPathOf(file)), answers[i] == "n") << file;
  }
}

TEST_F(TerminalTest, CtrlSPausesBetweenFilesUntilCtrlQ) {
  for (const char* name : {"a.bak", "b.bak"}) MakeFile(name);
  TmuxRun& run = Start({"/e"});
  WaitForQuestion(1);
  // n answers the first question; Ctrl-S waits for the poll after it; the
  // y typed in the pause is dropped.
  run.Press({"n", "C-s", "y"});
  ASSERT_TRUE(run.WaitForKeyWait()) << run.Screen();
  EXPECT_EQ(CountOf(run.Screen(), "? [Y/N]"), 1) << run.Screen();
  run.Press({"C-q"});
  const std::string second = WaitForQuestion(2);
  ASSERT_TRUE(run.WaitForKeyWait()) << run.Screen();
  EXPECT_NE(run.Screen().find(second + " ? [Y/N]\n"), std::string::npos)
      << "the y typed in the pause answered a question:\n"
      << run.Screen();
  run.Press({"n"});
  ExpectCleanEnd();
  EXPECT_TRUE(Exists("a.bak"));
  EXPECT_TRUE(Exists("b.bak"));
}

TEST_F(TerminalTest, PathsAreShownAsLinuxShowsThem) {
  // Real names in their own letters and scripts, from the start as typed;
  // never a drive letter, never an alias; no byte of a name acts on the
  // terminal.
  MakeDirectory("My Docs");
  MakeDirectory("DEEP");
  MakeFile("My Docs/notes.bak");
  MakeFile("DEEP/Letter.bak");
  MakeFile("\xE6\x97\xA5\xE6\x9C\xAC.bak");
  MakeFile("bell\x1b]2;OWNED\a.bak");
  TmuxRun& run = Start({"My Docs/*.bak"});
  EXPECT_EQ(WaitForQuestion(1), "My Docs/notes.bak") << run.Screen();
  run.Press({"n"});
  ExpectCleanEnd();
  TmuxRun& batch = Start({"/b"});
  ExpectCleanEnd();
  const std::string screen = batch.Screen();
  for (const char* shown : {"\n.\n", "./DEEP\n", "./DEEP/Letter.bak   \u00BB",
                            "./\xE6\x97\xA5\xE6\x9C\xAC.bak   \u00BB",
                            "./bell\\033]2;OWNED\\007.bak   \u00BB"}) {
    EXPECT_NE(screen.find(shown), std::string::npos) << shown << "\n" << screen;
  }
  EXPECT_EQ(screen.find("C:"), std::string::npos) << screen;
  EXPECT_EQ(screen.find('~'), std::string::npos) << screen;
  EXPECT_EQ(batch.SettingsAfter(), batch.SettingsBefore());
}

TEST_F(TerminalTest, BatchModeDeletesOnlyPlainMatchingFilesBelowTheStart) {
  MakeDirectory("docs");
  MakeDirectory("docs/old");
  MakeFile("a.bak");
  MakeFile("keep.txt");
  MakeFile("docs/long name.bak");
  MakeFile("docs/old/b.bak");
  MakeFile("docs/locked.bak", 0444);
  MakeFile(".hidden.bak");
  TmuxRun& run = Start({"/b"});
  ExpectCleanEnd();
  const std::string screen = run.ColouredScreen();
  EXPECT_NE(
      run.Screen().find("./docs/long name.bak   \u00BB\u00BB\u00BB VUMED"),
      std::string::npos)
      << run.Screen();
  // The standard scheme: banner bright green, file lines yellow, results
  // in the bold default colour.
  EXPECT_NE(screen.find("\x1b[92mVume " VUME_VERSION), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("\x1b[93m./a.bak "), std::string::npos) << screen;
  EXPECT_NE(screen.find("\x1b[1m\x1b[39m  \u00BB\u00BB\u00BB VUMED"),
            std::string::npos)
      << screen;
  for (const char* gone : {"a.bak", "docs/long name.bak", "docs/old/b.bak"}) {
    EXPECT_FALSE(Exists(gone)) << gone;
  }
  for (const char* kept : {"keep.txt", "docs/locked.bak", ".hidden.bak"}) {
    EXPECT_TRUE(Exists(kept)) << kept;
  }
}

TEST_F(TerminalTest, EndingsBeforeTheSearchLeaveEverything) {
  MakeFile("a.exe");
  MakeFile("a.bak");
  struct Case {
    std::vector<std::string> arguments;
    const char* shown;
    int status;
  };
  const Case cases[] = {
      // Refused before anything is drawn: the reason on standard error.
      {{".exe", "/b"}, "vume: Illegal filetype for batch mode:  .EXE;", 3},
      {{"/?"}, "Syntax:", 0},
      // The backslash typed is shown escaped, as every name's.
      {{"D:\\*.bak"},
       "vume: 'D:\\\\*.bak': no such directory (D:); nothing searched",
       2},
  };
  for (const Case& c : cases) {
    TmuxRun& run = Start(c.arguments);
    ExpectCleanEnd(c.status);
    EXPECT_NE(run.ColouredScreen().find(c.shown), std::string::npos)
        << run.ColouredScreen();
    if (c.status != 0) {
      EXPECT_EQ(run.Screen().find("Vume " VUME_VERSION), std::string::npos)
          << run.Screen();
    }
    EXPECT_TRUE(Exists("a.exe"));
    EXPECT_TRUE(Exists("a.bak"));
  }
}

TEST_F(TerminalTest, RedirectedOutputReceivesAPlainRecordOfTheDialogue) {
  MakeDirectory("sub");
  MakeFile("a.bak");
  MakeFile("sub/b.bak");
  TmuxRun& run = Start({"/e"}, "> " + Quoted(state_ + "/record"));
  WaitForQuestion(1);
  run.Press({"y"});
  WaitForQuestion(2);
  run.Press({"n"});
  ExpectCleanEnd();
  // Line for line what the screen shows, without colours or cursor moves.
  std::string screen = run.Screen();
  while (!screen.empty() && screen.back() == '\n') screen.pop_back();
  const std::string record = RunAndRead("cat " + Quoted(state_ + "/record"));
  EXPECT_EQ(record, screen + "\n");
  EXPECT_NE(record.find("\u00BB\u00BB\u00BB Erase ./a.bak ? [Y/N] y  "
                        "\u00BB\u00BB\u00BB VUMED \u00AB\u00AB\u00AB\n"),
            std::string::npos)
      << record;
  EXPECT_NE(record.find("\n1 file deleted, 1 kept, 0 failed, 0 directories "
                        "passed over\n"),
            std::string::npos)
      << record;
}

TEST_F(TerminalTest, DirectoriesWithNothingToShowShareOneProgressRow) {
  for (const char* directory : {"e1", "e2", "e3", "full", "z1", "z2"}) {
    MakeDirectory(directory);
  }
  MakeFile("full/x.bak");
  TmuxRun& run = Start({"/b"});
  ExpectCleanEnd();
  const std::string screen = run.Screen();
  // The directory with something to show keeps its line; the others gave
  // theirs to the next line.
  EXPECT_NE(screen.find("./full\n./full/x.bak   \u00BB"), std::string::npos)
      << screen;
  for (const char* empty : {"./e1\n", "./e2\n", "./e3\n", "./z1\n", "./z2\n"}) {
    EXPECT_EQ(screen.find(empty), std::string::npos) << empty << screen;
  }
  EXPECT_NE(screen.find("./full/x.bak   \u00BB\u00BB\u00BB VUMED \u00AB\u00AB"
                        "\u00AB\n1 file deleted"),
            std::string::npos)
      << screen;
}

// With nothing to ask and the record going elsewhere, the run leaves the
// terminal alone: the record keeps every line, the screen shows none, and
// a line typed on the terminal stays for whoever reads it next.
TEST_F(TerminalTest, ABatchRunRecordingElsewhereLeavesTheTerminalAlone) {
  for (const char* directory : {"e1", "full"}) MakeDirectory(directory);
  MakeFile("full/x.bak");
  MakeFile("full/y.bak");
  for (const char* arguments : {"-n", "/b"}) {
    SCOPED_TRACE(arguments);
    const std::string record = state_ + "/record";
    const std::string go = state_ + "/go";
    std::filesystem::remove(go);
    // The line is typed before the run starts; a reader after it takes it.
    TmuxRun::Options options;
    options.program = "/bin/sh";
    options.arguments = {"-c",
                         "\"$0\" " + std::string(arguments) + " > " +
                             Quoted(record) +
                             "; read -r line; printf 'reader got %s\\n' "
                             "\"$line\"",
                         VUME_PROGRAM};
    options.prelude =
        "stty -echo; while [ ! -e " + Quoted(go) + " ]; do sleep 0.01; done";
    TmuxRun& run = Start(options);
    run.Press({"o", "k", "Enter"});
    ASSERT_TRUE(Eventually([&] { return BytesWaiting(run.PaneTty()) == 3; }));
    std::ofstream{go};
    ExpectCleanEnd();
    const std::string screen = run.Screen();
    EXPECT_EQ(screen.find("Vume"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("x.bak"), std::string::npos) << screen;
    EXPECT_NE(screen.find("reader got ok"), std::string::npos) << screen;
    const std::string written = RunAndRead("cat " + Quoted(record));
    for (const char* line : {"\nVume ", "\n./e1\n", "\n./full\n",
                             "./full/x.bak ", "./full/y.bak "}) {
      EXPECT_NE(written.find(line), std::string::npos) << line << written;
    }
  }
  EXPECT_FALSE(Exists("full/x.bak"));
}

TEST_F(TerminalTest, ANarrowTerminalIsA40ColumnScreen) {
  TmuxRun& run = Start({"/b"}, "", 60);
  ExpectCleanEnd();
  // The rights notice splits after its first piece, as in 40 columns.
  EXPECT_NE(run.Screen().find("\nAll rights reserved."), std::string::npos)
      << run.Screen();
}
}  // namespace
