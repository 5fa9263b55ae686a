#include "platform/posix/dos_view/name_match.h"

#include <gtest/gtest.h>

namespace {
struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(HostNameMatch, TheRealExtensionAfterTheLastDot) {
  const MatchCase cases[] = {
      {"*.BAK", "letter.bak", true},
      {"*.BAK", "LETTER.BaK", true},
      {"*.BAK", "archive.tar.bak", true},
      {"*.BAK", "data.bakery", false},  // 8.3 form DATABA~1.BAK
      {"*.BAK", "file.bak~", false},
      {"*.BAK", "notes.bak2", false},
      {"*.BAK", "bak", false},
      {"*.BAK", "abak", false},        // no dot: no extension at all
      {"*.BAK", "notes.xbak", false},  // ends in bak, its extension is xbak
      {"*.TMP", "index.tmpl", false},
      {"*.HTM", "page.html", false},
      {"*.B?K", "x.bik", true},
      {"*.B?K", "x.bk", false},
      {"*.BA?", "x.ba", true},  // "?" matches nothing at the end
      {"*.B*", "x.bakery", true},
      {"*.\x82T\x82", "r.\xC3\xA9t\xC3\xA9", true},  // é in code page 437
      {"*.?", "x.\xE2\x82\xAC", true},  // one character, not three bytes
      {"R?SUM?.DOC", "r\xC3\xA9sum\xC3\xA9.doc", true},
      {"R?SUM?.DOC", "r\xC3\xA9sum\xC3\xA9s.doc", false},
      {"*.\xA8", "x.\xE2\x82\xAC", false},
      {"*.BAK", ".bak", true},
      {"*.BAK", "x..bak", true},
      {"*.BAK", "x.b\xC3\xA1k", false},  // an accent is not an ASCII letter
      {"*.B.K", "x.b.k", false},  // the last dot, not the pattern's, decides
      {"*.B.K", "x.bak", false},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(posix::HostPattern(c.pattern).Matches(c.name), c.matches)
        << c.pattern << " " << c.name;
  }
}

TEST(HostNameMatch, NoExtensionMeansNoDot) {
  const MatchCase cases[] = {
      {"*.", "Makefile", true},   {"*.", "v1.2", false},
      {"*.", "trailing.", false}, {"*", "README", true},
      {"*.*", "README", true},    {"*.*", "v1.2", true},
      {"DOCS.", "docs", true},    {"DOCS", "docs.old", false},
      {"*.", ".profile", false},  {"*", "x\xC3\xA9", true},
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(posix::HostPattern(c.pattern).Matches(c.name), c.matches)
        << c.pattern << " " << c.name;
  }
}
TEST(HostNameMatch, AStandInExtensionMatchesTheRealOneAsTyped) {
  // The extension the DOS side holds as its stand-in, with the one the
  // user typed: any length, any script, one letter-case rule.
  struct StandInCase {
    const char* typed;
    const char* name;
    bool matches;
  };
  const StandInCase cases[] = {
      {"backup", "x.backup", true},
      {"backup", "X.BACKUP", true},
      {"backup", "x.backu", false},
      {"backup", "x.backup~", false},
      {"backup", "x.bac", false},
      {"\xE2\x82\xAC", "w.\xE2\x82\xAC", true},  // €
      {"\xE2\x82\xAC", "q.\xC2\xBF", false},     // ¿ is no €
      {"\xE6\x96\x87", "z.\xC2\xBF", false},     // nor 文
      {"\xE6\x96\x87", "z.\xE6\x96\x87", true},
      {"b\xC3\xA9ta", "x.B\xC3\x89TA", true},  // é and É
      {"back*", "x.backup", true},             // wildcards keep their sense
      {"back*", "x.bac", false},
  };
  for (const StandInCase& c : cases) {
    EXPECT_EQ(posix::HostPattern("*.\xFE", c.typed).Matches(c.name), c.matches)
        << c.typed << " " << c.name;
  }
  // Standing for nothing, the code is the glyph it is (U+25A0).
  EXPECT_TRUE(posix::HostPattern("*.\xFE").Matches("x.\xE2\x96\xA0"));
  EXPECT_FALSE(posix::HostPattern("*.\xFE").Matches("x.backup"));
}
}  // namespace
