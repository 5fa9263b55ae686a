// The console driven through a pseudo-terminal that answers the colour
// queries as a light or a dark terminal, late, or not at all: the colour
// sequences written, and the keys read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <regex>
#include <string>

#include "colours/colour_scheme.h"
#include "patience.h"
#include "platform/backend.h"
#include "platform/posix/process/terminal_session.h"
#include "platform/posix/terminal/colour_query.h"
#include "run/run_state.h"
#include "terminal/environment_guard.h"
#include "terminal/pseudo_terminal.h"

namespace {
using Answer = PseudoTerminal::Answer;

// Every colour sequence the console writes ("ESC [ ... m").
const std::regex kColourSequence("\x1b\\[[0-9;]*m");

class ConsoleOnTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.Set("TERM", "xterm-256color");
    environment_.Set("NO_COLOR", nullptr);
    environment_.Set("LC_ALL", "C.UTF-8");
  }
  void TearDown() override { Stop(); }

  // Starts a fresh console on the terminal and derives the scheme from it.
  // interrupt: what Ctrl-C from the terminal does; none, it is a key.
  void Start(const PseudoTerminal& terminal, void (*interrupt)() = nullptr) {
    session_ = std::make_unique<posix::TerminalSession>();
    posix::InstallTerminalSession(session_.get());
    session_->console.input.OnCtrlC(interrupt);
    session_->console.Start(dup(terminal.Slave()));
    DetectColourScheme(CommandName);
  }

  // Puts the terminal back and closes it.
  void Stop() {
    posix::InstallTerminalSession(nullptr);
    session_.reset();
  }

  // Writes H, E, B, R, N in the highlight, error, banner, bright and
  // normal colours.
  static void WriteEveryRole() {
    const uint8_t roles[] = {ColourScheme.HighlightAttr, ColourScheme.ErrorAttr,
                             ColourScheme.BannerAttr, ColourScheme.BrightAttr,
                             ColourScheme.NormalAttr};
    const char letters[] = "HEBRN";
    for (size_t i = 0; i < sizeof roles; ++i) {
      UseAttr(roles[i]);
      ConsoleWriteChar(static_cast<uint8_t>(letters[i]));
    }
    ConsoleFlush();
  }

  EnvironmentGuard environment_;
  std::unique_ptr<posix::TerminalSession> session_;
};

TEST_F(ConsoleOnTerminal, ColoursFollowTheTerminalsAnswer) {
  // Black on white stands for 70h: error lines blue, the banner's cyan too
  // faint (default colour), dark grey the default colour in bold.
  const std::string light = "\x1b[0mH\x1b[0;34mE\x1b[0mB\x1b[0;1mR\x1b[0mN";
  // White on black stands for 0Fh, the scheme of a terminal that does not
  // answer: yellow, light red, light green.
  const std::string dark =
      "\x1b[0;93mH\x1b[0;91mE\x1b[0;92mB\x1b[0;1mR\x1b[0mN";
  struct Case {
    Answer answer;
    const std::string& shown;
    const char* what;
  };
  const Case cases[] = {
      {Answer::kLight, light, "light"},
      {Answer::kDark, dark, "dark"},
      {Answer::kNone, dark, "no answer"},
  };
  for (const Case& c : cases) {
    PseudoTerminal terminal(c.answer);
    Start(terminal);
    WriteEveryRole();
    EXPECT_TRUE(terminal.WaitForWritten("N")) << c.what;
    // The queries for the foreground and background colours (OSC 10 and
    // 11), then DA1, then the text.
    EXPECT_EQ(terminal.Written(), "\x1b]10;?\a\x1b]11;?\a\x1b[c" + c.shown)
        << c.what;
    Stop();
  }
}

TEST_F(ConsoleOnTerminal, ALateAnswerNeverAnswersAQuestion) {
  PseudoTerminal terminal(Answer::kLate);
  Start(terminal);
  EXPECT_EQ(ColourScheme.HighlightAttr, 0x0E);  // the scheme of no answer
  terminal.AnswerLate();
  terminal.Type("n");
  EXPECT_EQ(ConsoleReadKey(), 'n');
  EXPECT_EQ(ConsolePeekKeystroke(), 0);
}

TEST_F(ConsoleOnTerminal, KeysTypedWhileAskingAreKept) {
  PseudoTerminal terminal(Answer::kLight, "y\x1b[B");
  Start(terminal);
  EXPECT_EQ(ColourScheme.FoundAttr, 0x70);
  // Already in: a read would wait for ever if they were lost.
  ASSERT_EQ(ConsolePeekKeystroke(), 'y');
  EXPECT_EQ(ConsoleReadKey(), 'y');
  EXPECT_EQ(ConsoleReadKey(), 0);
  EXPECT_EQ(ConsoleReadKey(), 80);  // Down
  EXPECT_EQ(ConsolePeekKeystroke(), 0);
}

// Keys typed before the console starts, with the terminal's signal keys
// and line editing off (as a terminal left by another program may be):
// they reach the program as bytes.
void TypeAhead(const PseudoTerminal& terminal, const std::string& keys) {
  struct termios modes;
  ASSERT_EQ(tcgetattr(terminal.Slave(), &modes), 0);
  modes.c_lflag &= ~(ISIG | ICANON);
  ASSERT_EQ(tcsetattr(terminal.Slave(), TCSANOW, &modes), 0);
  terminal.Type(keys);
  // Typed, once the terminal holds them for reading.
  ASSERT_TRUE(test_support::WaitUntil([&] {
    int waiting = 0;
    return ioctl(terminal.Slave(), FIONREAD, &waiting) == 0 &&
           waiting == static_cast<int>(keys.size());
  }));
}

TEST_F(ConsoleOnTerminal, ACtrlCTypedAheadInterruptsAndDropsEveryKey) {
  static int interrupts;
  interrupts = 0;
  PseudoTerminal terminal(Answer::kLight);
  TypeAhead(terminal, "y\x03n");
  Start(terminal, [] { ++interrupts; });
  EXPECT_EQ(interrupts, 1);
  EXPECT_EQ(ConsolePeekKeystroke(), 0);
  Stop();
  // Where Ctrl-C interrupts nothing (SIGINT ignored), it is a key.
  PseudoTerminal plain(Answer::kLight);
  TypeAhead(plain, "y\x03n");
  Start(plain);
  EXPECT_EQ(ConsoleReadKey(), 'y');
  EXPECT_EQ(ConsoleReadKey(), kKeyCtrlC);
  EXPECT_EQ(ConsoleReadKey(), 'n');
}

// Waits until the console's terminal holds count bytes for reading.
void WaitUntilArrived(const PseudoTerminal& terminal, int count) {
  ASSERT_TRUE(test_support::WaitUntil([&] {
    int waiting = 0;
    return ioctl(terminal.Slave(), FIONREAD, &waiting) == 0 && waiting >= count;
  }));
}

// No key typed before a question answers it; a report of the terminal on
// its way when the question is drawn is still read whole.
TEST_F(ConsoleOnTerminal, KeysTypedBeforeAQuestionAreDropped) {
  struct Case {
    const char* before;  // typed before the question is drawn
    const char* after;   // then typed, before the answer
    const char* why;
  };
  const Case cases[] = {
      {"yy", "", "keys waiting"},
      {"y\x1bP>|x", "yterm(1.2)\x1b\\", "a report on its way"},
      {"\x90>|x", "yterm\x9C", "an 8-bit report on its way"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    PseudoTerminal terminal(Answer::kLight);
    Start(terminal);
    terminal.Type(c.before);
    WaitUntilArrived(terminal, static_cast<int>(strlen(c.before)));
    session_->console.input.DropKeysBeforeQuestion();
    terminal.Type(std::string(c.after) + "n");
    EXPECT_EQ(ConsoleReadKey(), 'n');
    EXPECT_EQ(ConsolePeekKeystroke(), 0);
    Stop();
  }
}

TEST_F(ConsoleOnTerminal, NoColorSetAndNotEmptyWritesNoColour) {
  struct Case {
    const char* noColour;
    bool colours;
  };
  for (const Case& c : {Case{"1", false}, Case{"", true}}) {
    environment_.Set("NO_COLOR", c.noColour);
    PseudoTerminal terminal(Answer::kLight);
    Start(terminal);
    WriteEveryRole();
    session_->console.output.WriteColourReset();
    ASSERT_TRUE(terminal.WaitForWritten("N"));
    const std::string written = terminal.Written();
    EXPECT_EQ(std::regex_search(written, kColourSequence), c.colours)
        << "NO_COLOR=" << c.noColour;
    // Without colours the terminal is not even asked for its own.
    EXPECT_EQ(written.find("\x1b]") != std::string::npos, c.colours);
    Stop();
  }
}

TEST_F(ConsoleOnTerminal, TerminalsWithoutAnsiGetPlainLinesAndGiveKeys) {
  for (const char* term :
       {"dumb", "vt100", static_cast<const char*>(nullptr)}) {
    environment_.Set("TERM", term);
    PseudoTerminal terminal(Answer::kLight);
    Start(terminal);
    UseAttr(ColourScheme.HighlightAttr);
    for (const uint8_t code : {'A', '\r', '\n', 'B', '\a'}) {
      ConsoleWriteChar(code);
    }
    ConsoleClearToEndOfLine();
    ConsoleFlush();
    ASSERT_TRUE(terminal.WaitForWritten("B")) << (term ? term : "unset");
    EXPECT_EQ(terminal.Written(), "A\r\nB") << (term ? term : "unset");
    terminal.Type("n");
    EXPECT_EQ(ConsoleReadKey(), 'n');
    Stop();
  }
}

TEST_F(ConsoleOnTerminal, AWayOutEndsTheLineTheCursorStandsIn) {
  struct Case {
    const char* term;  // drawn rows, or plain lines
    const char* drawn;
    const char* sent;  // to the terminal, up to the shell's $
  };
  const Case cases[] = {
      {"xterm", "? [Y/N] ", "? [Y/N] \r\n$"},
      {"xterm", "done\r\n",
       "done\r\x1b"
       "D$"},  // the PC's line feed
      {"dumb", "? [Y/N] ", "? [Y/N] \r\n$"},
      {"dumb", "done\r\n", "done\r\n$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.term) + ": " + c.drawn);
    environment_.Set("TERM", c.term);
    environment_.Set("NO_COLOR", "1");
    PseudoTerminal terminal(Answer::kNone);
    Start(terminal);
    for (const char* code = c.drawn; *code != 0; ++code) {
      ConsoleWriteChar(static_cast<uint8_t>(*code));
    }
    ConsoleFlush();
    session_->console.output.EndOnFreshLine();
    // What the shell writes next.
    if (write(terminal.Slave(), "$", 1) != 1) FAIL();
    ASSERT_TRUE(terminal.WaitForWritten("$"));
    EXPECT_EQ(terminal.Written(), c.sent);
    Stop();
  }
}

// A way out that must end (a Ctrl-C the run's thread cannot act on) may
// find the terminal full and nobody reading it: its last words wait a
// moment at most.
TEST_F(ConsoleOnTerminal, BoundedLastWordsGiveUpOnATerminalNobodyReads) {
  PseudoTerminal terminal(Answer::kLight);
  Start(terminal);
  UseAttr(ColourScheme.HighlightAttr);
  ConsoleWriteChar('x');
  ConsoleFlush();
  ASSERT_TRUE(terminal.WaitForWritten("x"));
  terminal.SetReading(false);
  // Fills the terminal until a write would wait.
  const int flags = fcntl(terminal.Slave(), F_GETFL);
  fcntl(terminal.Slave(), F_SETFL, flags | O_NONBLOCK);
  const std::string block(1024, 'f');
  for (size_t size = block.size(); size > 0; size /= 2) {
    while (write(terminal.Slave(), block.data(), size) > 0) {
    }
  }
  fcntl(terminal.Slave(), F_SETFL, flags);
  auto lastWords = std::async(std::launch::async, [this] {
    session_->console.output.WriteColourReset(100);
    session_->console.output.EndOnFreshLine(100);
  });
  const bool ended =
      lastWords.wait_for(test_support::kPatience) == std::future_status::ready;
  terminal.SetReading(true);  // lets words still waiting go, either way
  EXPECT_TRUE(ended) << "the last words waited for a terminal nobody reads";
}

TEST_F(ConsoleOnTerminal, TheMarksFollowTheLocale) {
  struct Case {
    const char* locale;
    const char* marks;
  };
  const Case cases[] = {
      {"C.UTF-8", "\u00BB\u00AB\u00FC"},
      {"C", "><\u00FC"},  // only the marks are replaced
      {"POSIX", "><\u00FC"},
  };
  for (const Case& c : cases) {
    environment_.Set("LC_ALL", c.locale);
    environment_.Set("TERM", "dumb");
    PseudoTerminal terminal(Answer::kNone);
    Start(terminal);
    for (const uint8_t code : {175, 174, 0x81}) ConsoleWriteChar(code);
    ConsoleFlush();
    ASSERT_TRUE(terminal.WaitForWritten("\u00FC")) << c.locale;
    EXPECT_EQ(terminal.Written(), c.marks) << c.locale;
    Stop();
  }
}
}  // namespace
