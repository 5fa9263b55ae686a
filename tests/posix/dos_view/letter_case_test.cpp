#include "platform/posix/dos_view/letter_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
TEST(NameCase, CodePage437FoldsItsLettersAndNothingElse) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"Report", "REPORT", true},
      {"Caf\xC3\xA9", "CAF\xC3\x89", true},  // é, É: a pair in the code page
      {"\xC3\xB1o\xC3\xB1o", "\xC3\x91O\xC3\x91O", true},  // ñ, Ñ
      {"\xC3\xBF", "\xC5\xB8", false},  // ÿ has no upper case there
      {"stra\xC3\x9F"
       "e",
       "STRASSE", false},                              // ß stays one character
      {"\xE2\x98\x83.bak", "\xE2\x98\x83.BAK", true},  // ☃ is itself
      {"\xE2\x98\x83", "\xE2\x98\x82", false},  // beyond the code page, apart
      {"\xFF", "\xFE", false},                  // bytes that are not UTF-8
      {"\xC3\xA9", "e", false},                 // no accent dropped
  };
  for (const Case& c : cases) {
    EXPECT_EQ(posix::SameNameInAnyCase(c.a, c.b), c.same) << c.a << " " << c.b;
  }
}

// ASCII folds a-z to A-Z and nothing else: byte for byte in text of the
// DOS side, and character for character in a host name.
TEST(NameCase, AsciiFoldsOnlyItsLetters) {
  for (int code = 0x20; code <= 0x7E; ++code) {
    const uint32_t upper = code >= 'a' && code <= 'z' ? code - 0x20 : code;
    EXPECT_EQ(posix::FoldedCode(static_cast<uint8_t>(code)), upper) << code;
  }
  EXPECT_EQ(posix::UpperCase("long_n~1.bak /b"), "LONG_N~1.BAK /B");
  // Code page 437's accented pairs fold too: \x82 is \xE9 (e acute), \x90
  // its capital.
  EXPECT_EQ(posix::UpperCase("caf\x82"), "CAF\x90");
}
}  // namespace
