/*
 * Checks the counted-string helpers: case mapping by code page 437, repeated characters, the text
 * of a screen row, zero-terminated input and storing into shorter strings. Inputs are built by
 * MakeText and results come back through AsString, so comparisons run on std::string, which keeps
 * NUL bytes by their count. Single characters are checked against a table of boundary cases and
 * then over all 256 byte values. The string tests look mainly at lengths at and beyond a capacity
 * or limit.
 */
#include "text/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

template <TextSize Capacity>
std::string AsString(const CountedString<Capacity>& text) {
  return std::string(reinterpret_cast<const char*>(text.chars), text.length);
}

// AppendChars adds after the current length, so the length is zeroed first. The count is passed as
// a byte, so s may hold at most 255 characters.
Text MakeText(const std::string& s) {
  Text text;
  text.length = 0;
  AppendChars(text, reinterpret_cast<const uint8_t*>(s.data()),
              static_cast<uint8_t>(s.size()));
  return text;
}

struct CaseRow {
  uint8_t in;
  uint8_t up;
  uint8_t low;
  const char* why;
};

constexpr CaseRow kCaseTable[] = {
    {'a', 'A', 'a', "first lower-case letter"},
    {'z', 'Z', 'z', "last lower-case letter"},
    {'A', 'A', 'a', "upper case stays up, maps down"},
    {'Z', 'Z', 'z', "last upper-case letter"},
    {0x40, 0x40, 0x40, "@ just before A"},
    {0x5B, 0x5B, 0x5B, "[ just after Z"},
    {0x60, 0x60, 0x60, "` just before a"},
    {0x7B, 0x7B, 0x7B, "{ just after z"},
    {0x00, 0x00, 0x00, "NUL"},
    {0x1F, 0x1F, 0x1F, "control code"},
    {0x84, 0x8E, 0x84, "a diaeresis pairs with A diaeresis"},
    {0x87, 0x80, 0x87, "c cedilla"},
    {0xA4, 0xA5, 0xA4, "n tilde"},
    {0x80, 0x80, 0x87, "C cedilla maps down"},
    {0x9A, 0x9A, 0x81, "U diaeresis maps down"},
    {0x91, 0x92, 0x91, "ae ligature"},
    {0x83, 0x83, 0x83, "a circumflex has no upper case in the code page"},
    {0x98, 0x98, 0x98, "y diaeresis has no partner"},
    {0xA0, 0xA0, 0xA0, "a acute has no partner"},
    {0xE5, 0xE5, 0xE5, "Greek sigma is not mapped"},
    {0xE4, 0xE4, 0xE4, "Greek capital sigma is not mapped"},
};

TEST(CaseMapping, FollowsCodePage437Table) {
  for (const CaseRow& row : kCaseTable) {
    EXPECT_EQ(UpCaseChar(row.in), row.up) << row.why;
    EXPECT_EQ(LowCaseChar(row.in), row.low) << row.why;
  }
}

// A byte that UpCaseChar changes is the lower half of a pair, and LowCaseChar must lead back to
// it: 0x84 goes up to 0x8E and down again. The total is the 26 ASCII letters and eight pairs above
// 0x7F, so an extra or lost mapping shows too.
TEST(CaseMapping, EachCaseUndoesTheOtherOnEveryPair) {
  int pairs = 0;
  for (int c = 0; c < 256; ++c) {
    const uint8_t up = UpCaseChar(static_cast<uint8_t>(c));
    if (up == c) continue;
    ++pairs;
    EXPECT_EQ(LowCaseChar(up), c) << c;
  }
  EXPECT_EQ(pairs, 26 + 8);
}

TEST(CaseMapping, StringsMapEveryPositionAndLeaveTheSourceAlone) {
  const Text source = MakeText("c:\\docs\\\x84rger");
  EXPECT_EQ(AsString(UpCaseString(source)), "C:\\DOCS\\\x8ERGER");
  EXPECT_EQ(AsString(source), "c:\\docs\\\x84rger");
  EXPECT_EQ(AsString(LowCaseString(MakeText("C:\\DOCS"))), "c:\\docs");
  EXPECT_EQ(UpCaseString(MakeText("")).length, 0);

  Text full = RepeatChar('q', 255);
  const Text upper = UpCaseString(full);
  ASSERT_EQ(upper.length, 255);
  for (int i = 0; i < 255; ++i) ASSERT_EQ(upper.chars[i], 'Q') << i;
}

TEST(RepeatChar, CountsAndLimits) {
  EXPECT_EQ(AsString(RepeatChar(0xAF, 3)), "\xAF\xAF\xAF");
  EXPECT_EQ(RepeatChar('x', 0).length, 0);
  EXPECT_EQ(RepeatChar('x', -5).length, 0);
  EXPECT_EQ(RepeatChar('x', 255).length, 255);
  // More than a text holds: as many as fit, never a wrapped-round length.
  EXPECT_EQ(RepeatChar('x', 256).length, 255);
  // Cut to a byte, 300 would become 44 and 256 would become 0.
  EXPECT_EQ(RepeatChar('x', 300).length, 255);
}

TEST(ScreenRowText, TakesTheEightyCharacterBytesAsTheyStand) {
  uint8_t row[160];
  for (int i = 0; i < 80; ++i) {
    // The first three characters are A, NUL and BEL. The odd bytes are attributes, 0x1F
    // throughout, and would show up in the text if the wrong half of a cell were taken.
    row[2 * i] = static_cast<uint8_t>(i < 3 ? "A\0\x07"[i] : ' ');
    row[2 * i + 1] = 0x1F;
  }
  CountedString<80> text;
  ScreenRowText(row, text);
  ASSERT_EQ(text.length, 80);
  EXPECT_EQ(AsString(text), std::string("A\0\x07", 3) + std::string(77, ' '));
}

TEST(AsciizToString, StopsAtNulOrTheLimit) {
  EXPECT_EQ(AsString(AsciizToString("ABCDEFGH.TXT", 12)), "ABCDEFGH.TXT");
  EXPECT_EQ(AsString(AsciizToString("ABCDE", 12)), "ABCDE");
  EXPECT_EQ(AsString(AsciizToString("", 12)), "");
  EXPECT_EQ(AsString(AsciizToString("ABCDEFGHIJKLMNOP", 12)), "ABCDEFGHIJKL");
  EXPECT_EQ(AsString(AsciizToString("ABC", 0)), "");
  // The literal is split before A because A is a hex digit and would be read as part of the \x1F
  // escape.
  EXPECT_EQ(AsString(AsciizToString("\x01\x1F"
                                    "A",
                                    12)),
            "\x01\x1F"
            "A");
}

TEST(CountedString, StoringALongerTextKeepsItsFirstCharacters) {
  CountedString<3> pattern;
  StoreText(pattern, MakeText("*.*.T"));
  EXPECT_EQ(AsString(pattern), "*.*");
  CountedString<4> extension;
  StoreLiteral(extension, "TEMP.X");
  EXPECT_EQ(AsString(extension), "TEMP");
  // Appending to a text already at its capacity leaves it unchanged.
  AppendChar(extension, 'Y');
  EXPECT_EQ(AsString(extension), "TEMP");
}

}  // namespace
