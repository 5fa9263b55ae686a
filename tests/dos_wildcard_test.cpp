#include "platform/dos_wildcard.h"

#include <gtest/gtest.h>

namespace {

struct MatchRow {
  const char* pattern;
  const char* name;
  bool matches;
};

constexpr MatchRow kMatches[] = {
    {"*.BAK", "LETTER.BAK", true},
    {"*.BAK", "letter.bak", true},  // case is ignored
    {"*.bak", "LETTER.BAK", true},
    {"*.BAK", "LETTER.BA", false},
    {"*.BAK", "LETTER.BAKX", true},  // DOS keeps three extension characters
    {"*.BAK", "BAK", false},
    {"*.", "README", true},  // no extension
    {"*.", "README.TXT", false},
    {"*.", ".", true},  // a subdirectory's own entries
    {"*.", "..", true},
    {"*.*", "..", true},
    {"*.BAK", "..", false},
    {"*.*", "README", true},
    {"*.*", "A.B", true},
    {"*.T", "NOTES.T", true},
    {"*.T", "NOTES.TMP", false},
    {"*.?", "NOTES", true},  // ? also matches nothing at the end
    {"*.?", "NOTES.T", true},
    {"*.?", "NOTES.TM", false},
    {"*.B?K", "A.BAK", true},
    {"*.B?K", "A.BK", false},
    {"*.*", "OLD.DIR", true},
    {"*.", "OLD.DIR", false},
    {"A*.TXT", "ABC.TXT", true},
    {"A*.TXT", "BAC.TXT", false},
    {"*.\x84", "X.\x84", true},  // code page 437 bytes compare exactly
};

TEST(DosWildcard, MatchesNameAndExtensionApart) {
  for (const MatchRow& row : kMatches) {
    EXPECT_EQ(DosNameMatches(row.pattern, row.name), row.matches)
        << row.pattern << " vs " << row.name;
  }
}

}  // namespace
