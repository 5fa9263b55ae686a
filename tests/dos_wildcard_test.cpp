/*
 * Checks the two name rules the DOS code depends on: DosNameMatches, which compares a pattern with
 * a file name, and IsShortName, which tells whether a name fits 8.3 form. Both tests walk a table
 * and report each failing row by its strings.
 */
#include "platform/shared/dos_wildcard.h"

#include <gtest/gtest.h>

#include "platform/shared/short_name.h"

namespace {

struct MatchRow {
  const char* pattern;
  const char* name;
  bool matches;
};

// The pattern stands first, the name second. A name without a dot counts as having an empty
// extension, so "*.BAK" must refuse "BAK" while "*.?" must take "NOTES".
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

// The limits are tried from both sides: ABCDEFGH.XYZ fills eight and three characters and passes,
// ABCDEFGHI and A.BAKE are one character over and fail.
TEST(ShortName, IsWhatAFatDirectoryHolds) {
  struct Case {
    const char* name;
    bool isShort;
  };
  const Case cases[] = {
      {"README", true},     {"A.B", true},      {"ABCDEFGH.XYZ", true},
      {"NAME.", true},                        // an empty extension
      {"ABCDEFGHI", false},                   // nine characters
      {"A.BAKE", false},    {".BAK", false},  // no name before the dot
      {"A.B.C", false},     {"MY FILE", false}, {"A*.BAK", false},
      {"A\\B", false},      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsShortName(c.name), c.isShort) << c.name;
  }
}
}  // namespace
