/*
 * Checks two decisions about the terminal, each against a table: whether a TERM value takes ANSI
 * colours, and whether the locale selects UTF-8. The first gets its value as an argument; the
 * second reads the environment, so each row sets the locale variables before asking.
 */
#include "platform/posix/terminal/terminal_traits.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal/environment_guard.h"

namespace {
TEST(TerminalTraits, KnownFamiliesSpeakAnsiColours) {
  struct Case {
    const char* term;
    bool colours;
  };
  // A shared prefix is not enough: st-256color passes but stupid fails, xterm passes but xtermish
  // fails.
  const Case cases[] = {
      {"xterm", true},         {"xterm-256color", true},
      {"screen", true},        {"screen.xterm-256color", true},
      {"tmux-256color", true}, {"rxvt-unicode-256color", true},
      {"linux", true},         {"st-256color", true},
      {"xterm-kitty", true},   {"Eterm", true},
      {"dumb", false},         {"vt100", false},
      {"vt220", false},        {"", false},
      {nullptr, false},        {"xtermish", false},
      {"stupid", false},       {"unknown", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(posix::SpeaksAnsiColours(c.term), c.colours)
        << (c.term ? c.term : "TERM unset");
  }
}

TEST(TerminalTraits, UtfEightFollowsTheLocaleVariables) {
  struct Case {
    const char* lcAll;
    const char* lang;
    bool utf8;
  };
  const Case cases[] = {
      {"C.UTF-8", "C", true},
      {"C", "C.UTF-8", false},  // LC_ALL comes first
      {nullptr, "C.UTF-8", true},
      {nullptr, "POSIX", false},
      {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    EnvironmentGuard environment;
    environment.Set("LC_ALL", c.lcAll);
    // LC_CTYPE ranks between LC_ALL and LANG, so an inherited value could decide the rows without
    // LC_ALL.
    environment.Set("LC_CTYPE", nullptr);
    environment.Set("LANG", c.lang);
    EXPECT_EQ(posix::LocaleIsUtf8(), c.utf8)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lang ? c.lang : "-");
  }
}
}  // namespace
