// The one reading of the host's UTF-8 that names, arguments, keys and
// scenario files all go through.
#include <gtest/gtest.h>

#include <string>

#include "platform/shared/code_page_437.h"

namespace {
TEST(HostText, Utf8IsReadOnlyInItsShortestValidForm) {
  struct Case {
    std::string bytes;
    size_t length;  // 0: no character
    uint32_t codePoint;
  };
  const Case cases[] = {
      {"a", 1, 'a'},
      {"\xC3\xA9", 2, 0xE9},             // é
      {"\xE2\x82\xAC", 3, 0x20AC},       // €
      {"\xF0\x9F\x98\x80", 4, 0x1F600},  // an emoji
      {"\xC0\x80", 0, 0},                // overlong NUL
      {"\xC1\xBF", 0, 0},                // overlong DEL
      {"\xE0\x80\xAF", 0, 0},            // overlong slash
      {"\xF0\x80\x80\xAF", 0, 0},        // overlong slash again
      {"\xED\xA0\x80", 0, 0},            // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},        // beyond U+10FFFF
      {"\xC3", 0, 0},                    // cut short
      {"\xC3(", 0, 0},                   // wrong continuation
      {"\x80", 0, 0},                    // a continuation byte alone
      {"\xFF", 0, 0},                    // no lead byte at all
  };
  for (const Case& c : cases) {
    uint32_t codePoint = 0;
    EXPECT_EQ(DecodeUtf8(c.bytes, 0, codePoint), c.length) << c.bytes;
    if (c.length != 0) {
      EXPECT_EQ(codePoint, c.codePoint) << c.bytes;
    }
  }
}

TEST(HostText, OnlyRealCharactersStandForAScreenByte) {
  struct Case {
    uint32_t codePoint;
    bool stands;
    uint8_t code;
  };
  const Case cases[] = {
      {'A', true, 'A'},   {0x01, true, 0x01},  // ASCII, control codes too
      {0xE9, true, 0x82},                      // é
      {0x263A, false, 0},                      // the glyph drawn for 01h
      {0x2302, false, 0},                      // the glyph drawn for 7Fh
      {0x20AC, false, 0},                      // not in code page 437
  };
  for (const Case& c : cases) {
    uint8_t code = 0;
    EXPECT_EQ(HostCharacterToCodePage437(c.codePoint, &code), c.stands)
        << std::hex << c.codePoint;
    if (c.stands) {
      EXPECT_EQ(code, c.code);
    }
  }
}
}  // namespace
