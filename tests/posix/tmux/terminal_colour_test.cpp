// Whole runs in tmux: the scheme follows the pane's own colours, which
// tmux gives as its answer to the colour queries; NO_COLOR, TERM and the
// locale shape what is written.
#include <filesystem>
#include <regex>

#include "tmux/terminal_fixture.h"

namespace {
// A colour in tmux's rendering of the screen: "ESC [ 3x m", "ESC [ 9x m".
const std::regex kForegroundColour("\x1b\\[(3[0-7]|9[0-7])m");
// Any colour sequence in that rendering.
const std::regex kAnyColourSequence("\x1b\\[[0-9;]*m");

TEST_F(TerminalTest, TheSchemeFollowsThePanesColours) {
  struct Case {
    const char* style;
    std::vector<std::string> arguments;
    const char* shown;
  };
  const Case cases[] = {
      // Black on white: 70h, error lines blue, the banner and the file
      // lines in the pane's own colour.
      {"fg=#000000,bg=#ffffff", {"/e"}, "\x1b[34m  \u00BB\u00BB\u00BB ERROR"},
      {"fg=#000000,bg=#ffffff", {"/b"}, "\nVume " VUME_VERSION},
      {"fg=#000000,bg=#ffffff", {"/b"}, "\n./a.bak "},
      // White on black: 0Fh, light red, light green, yellow.
      {"fg=#ffffff,bg=#000000", {"/e"}, "\x1b[91m  \u00BB\u00BB\u00BB ERROR"},
      {"fg=#ffffff,bg=#000000", {"/b"}, "\x1b[92mVume " VUME_VERSION},
      {"fg=#ffffff,bg=#000000", {"/b"}, "\x1b[93m./a.bak "},
  };
  for (const Case& c : cases) {
    MakeFile("a.bak");
    TmuxRun::Options options;
    options.arguments = c.arguments;
    options.paneStyle = c.style;
    TmuxRun& run = Start(options);
    if (c.arguments[0] == "/e") {
      // The file the question names is gone when the answer comes: the
      // deletion fails, and its line is an error line.
      WaitForQuestion(1);
      std::filesystem::remove(drive_ + "/a.bak");
      run.Press({"y"});
    }
    ExpectCleanEnd(c.arguments[0] == "/b" ? 0 : 1);
    EXPECT_NE(run.ColouredScreen().find(c.shown), std::string::npos)
        << c.style << "\n"
        << run.ColouredScreen();
  }
}

TEST_F(TerminalTest, NoColorAndTheLocaleShapeTheOutput) {
  struct Case {
    std::vector<std::string> environment;
    bool colours;
    const char* shown;
  };
  const Case cases[] = {
      {{"NO_COLOR=1"}, false, "\u00BB\u00BB\u00BB VUMED \u00AB\u00AB\u00AB"},
      {{"LC_ALL=C"}, true, "./a.bak   >>> VUMED <<<"},
  };
  for (const Case& c : cases) {
    MakeFile("a.bak");
    TmuxRun::Options options;
    options.arguments = {"/b"};
    options.environment = c.environment;
    TmuxRun& run = Start(options);
    ExpectCleanEnd();
    EXPECT_NE(run.Screen().find(c.shown), std::string::npos) << run.Screen();
    EXPECT_EQ(std::regex_search(run.ColouredScreen(), kForegroundColour),
              c.colours)
        << run.ColouredScreen();
  }
}

// A terminal not known to speak ANSI gets plain lines, and the answers
// still come from its keyboard.
TEST_F(TerminalTest, ADumbTerminalGetsPlainLinesAndGivesKeys) {
  for (const char* term : {"dumb", "vt220", ""}) {
    MakeFile("a.bak");
    MakeFile("b.bak");
    TmuxRun::Options options;
    if (*term == '\0') {
      options.unset = {"TERM"};
    } else {
      options.environment = {std::string("TERM=") + term};
    }
    options.arguments = {"/e"};
    TmuxRun& run = Start(options);
    const std::string first = WaitForQuestion(1);
    run.Press({"y"});
    const std::string second = WaitForQuestion(2);
    run.Press({"n"});
    ExpectCleanEnd();
    const std::string screen = run.Screen();
    // Each line starts in the first column: the carriage returns are there.
    EXPECT_NE(screen.find("\n\u00BB\u00BB\u00BB Erase " + first +
                          " ? [Y/N] y  \u00BB\u00BB\u00BB VUMED"),
              std::string::npos)
        << term << "\n"
        << screen;
    EXPECT_NE(
        screen.find("\n\u00BB\u00BB\u00BB Erase " + second + " ? [Y/N] n\n"),
        std::string::npos)
        << term << "\n"
        << screen;
    EXPECT_FALSE(std::regex_search(run.ColouredScreen(), kForegroundColour));
    EXPECT_NE(Exists("a.bak"), Exists("b.bak"));
  }
}

// A program run after vume in the same terminal writes in the terminal's
// own colours, whatever colour vume wrote last.
TEST_F(TerminalTest, TheTerminalsColoursAreBackOnTheWayOut) {
  MakeFile("a.bak");
  TmuxRun::Options options;
  // A shell runs vume, then writes on in the same terminal.
  options.program = "/bin/sh";
  options.arguments = {"-c", "\"$0\" /b; printf 'next program'", VUME_PROGRAM};
  options.paneStyle = "fg=#ffffff,bg=#000000";
  TmuxRun& run = Start(options);
  ExpectCleanEnd();
  const std::string screen = run.ColouredScreen();
  const size_t next = screen.find("next program");
  ASSERT_NE(next, std::string::npos) << screen;
  // The sequences since the last full reset must all be "default".
  std::string inEffect;
  const std::string before = screen.substr(0, next);
  for (std::sregex_iterator
           colour(before.begin(), before.end(), kAnyColourSequence),
       end;
       colour != end; ++colour) {
    const std::string sequence = colour->str();
    if (sequence == "\x1b[0m") {
      inEffect.clear();
    } else if (sequence != "\x1b[39m" && sequence != "\x1b[49m") {
      inEffect += sequence.substr(1);
    }
  }
  EXPECT_EQ(inEffect, "") << screen;
}
}  // namespace
