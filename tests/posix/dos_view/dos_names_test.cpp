/*
 * Checks how host names appear in the DOS view: as themselves in code page 437 where that converts
 * both ways, otherwise under an alias. The first tests take the conversion functions and their
 * quick variants one at a time and hold them against each other. The later ones cover the making
 * of aliases and posix::NameTable, which keeps an alias with its host name from one listing to the
 * next.
 */
#include "platform/posix/dos_view/dos_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/dos_view/name_table.h"

namespace {
// Roomy enough that no name in these tables fails for its length; the tests of the limit pass 4
// instead.
constexpr size_t kCapacity = 255;

TEST(DosNames, ANameShowsAsItselfWhenTheViewCarriesItBothWays) {
  struct Case {
    const char* host;
    const char* shown;  // code page 437; nullptr: needs an alias
    const char* why;
  };
  const Case cases[] = {
      {"letter.bak", "letter.bak", "own letter case"},
      {"my report 2024 draft.bak", "my report 2024 draft.bak", "blanks"},
      {"archive.tar.gz", "archive.tar.gz", "dots"},
      {"caf\xC3\xA9.bak", "caf\x82.bak", "a letter code page 437 has"},
      {"\xC2\xA0x", "\xFFx", "no-break space, 255 in the code page"},
      {"back\\slash", nullptr, "the DOS separator"},
      {"bell\x07", nullptr, "a control code"},
      {"del\x7F", nullptr, "DEL"},
      {"smile\xE2\x98\xBA", nullptr, "U+263A would pass back as code 1"},
      {"house\xE2\x8C\x82", nullptr, "U+2302 would pass back as code 127"},
      {"snow\xE2\x98\x83", nullptr, "not in the code page"},
      {"bad\xFF", nullptr, "not UTF-8"},
      {"over\xC0\xAFlong", nullptr, "an overlong form"},
      {".profile", nullptr, "a leading dot: the walk passes it over"},
      {"", nullptr, "nothing"},
  };
  for (const Case& c : cases) {
    std::string shown;
    const bool showable = posix::ShowAsCodePage437(c.host, kCapacity, shown);
    EXPECT_EQ(showable, c.shown != nullptr) << c.why;
    // The quick test for plain names agrees with the full conversion.
    EXPECT_EQ(posix::ShowsAsItself(c.host, kCapacity),
              showable && shown == c.host)
        << c.why;
    if (!showable || c.shown == nullptr) continue;
    EXPECT_EQ(shown, c.shown) << c.why;
    std::string host;
    // The way back must give exactly the host name, or a file picked by its shown name could not
    // be found again.
    EXPECT_TRUE(posix::HostNameOfShown(shown, kCapacity, host)) << c.why;
    EXPECT_EQ(host, c.host) << c.why;
  }
}

TEST(DosNames, ANameLongerThanTheRecordHoldsNeedsAnAlias) {
  std::string shown;
  // The limit counts characters as shown, not UTF-8 bytes: this name has five bytes but takes four
  // places, and the added s makes it five.
  EXPECT_TRUE(posix::ShowAsCodePage437("caf\xC3\xA9", 4, shown));
  EXPECT_FALSE(posix::ShowAsCodePage437("caf\xC3\xA9s", 4, shown));
  EXPECT_TRUE(posix::ShowsAsItself("cafe", 4));
  EXPECT_FALSE(posix::ShowsAsItself("cafes", 4));
  std::string host;
  // The way back keeps the same rules: too long a name and one holding the DOS separator are both
  // refused.
  EXPECT_FALSE(posix::HostNameOfShown("cafes", 4, host));
  EXPECT_FALSE(posix::HostNameOfShown("a\\b", kCapacity, host));
}

TEST(DosNames, WhatLooksLikeAnAlias) {
  struct Case {
    const char* name;
    bool alias;
  };
  const Case cases[] = {
      {"LONGNA~1.BAK", true}, {"longna~1.bak", true},
      {"old.bak~", true},     {"0098967F.BAK", true},
      {"deadbeef", true},     {"letter.bak", false},
      {"deadbee.f", false},   {"a very long name~1.bak", false},
      {"caf\x82~1", false},
  };
  // Two shapes count: a short name with a tilde, even in its extension, and a name part of eight
  // hexadecimal digits in either letter case. Seven digits, as in deadbee.f, are not enough, and
  // neither a long name nor one with a byte outside ASCII passes.
  for (const Case& c : cases) {
    EXPECT_EQ(posix::LooksLikeAlias(c.name), c.alias) << c.name;
  }
}

TEST(DosNames, TheOnePassQuestionAgreesWithTheTwoItJoins) {
  const char* const names[] = {"letter.bak",
                               "LONGNA~1.BAK",
                               "old.bak~",
                               "0098967F.BAK",
                               "deadbeef",
                               "deadbeeg",
                               "deadbee.f",
                               "DEADBEEF.",
                               "a.b.c",
                               "12345678.9.x",
                               "~",
                               "a very long name~1.bak",
                               "back\\slash",
                               "bell\x07",
                               "caf\xC3\xA9",
                               ".profile",
                               "",
                               "cafes",
                               "cafe"};
  for (const char* name : names) {
    // The small capacity brings in the length check: cafe just fits in 4 and cafes does not, so
    // the joined function must refuse for length exactly where ShowsAsItself does.
    for (const size_t capacity : {kCapacity, size_t{4}}) {
      EXPECT_EQ(
          posix::ShowsAsItselfAndNoAlias(name, capacity),
          posix::ShowsAsItself(name, capacity) && !posix::LooksLikeAlias(name))
          << name << " in " << capacity;
    }
  }
}

TEST(DosNames, AnAliasNeverPassesTwelveCharacters) {
  // The basis gives LONGFI and TEX. Longer numbers eat into the name until L~999999 fills its
  // eight places; from 1000000 on, eight hexadecimal digits replace name and tilde (1000000 is
  // F4240), which holds the largest uint32_t too. With dot and extension that makes twelve at
  // most.
  const posix::AliasBasis basis = posix::MakeAliasBasis("longfilename.text");
  struct Case {
    uint32_t number;
    const char* alias;
  };
  const Case cases[] = {
      {1, "LONGFI~1.TEX"},        {10, "LONGF~10.TEX"},
      {999999, "L~999999.TEX"},   {1000000, "000F4240.TEX"},
      {10000000, "00989680.TEX"}, {UINT32_MAX, "FFFFFFFF.TEX"},
  };
  for (const Case& c : cases) {
    const std::string alias = posix::FormatAlias(basis, c.number);
    EXPECT_EQ(alias, c.alias) << c.number;
    // Both forms, tilde and hexadecimal, must be recognised as aliases.
    EXPECT_TRUE(posix::LooksLikeAlias(alias)) << alias;
  }
}

std::vector<std::string> DosNamesOf(posix::NameTable& table,
                                    const std::vector<std::string>& hostNames) {
  // The whole listing is absorbed before a name is looked up, because an alias depends on the
  // other names in it.
  table.Absorb({hostNames.begin(), hostNames.end()}, kCapacity);
  std::vector<std::string> names;
  for (const std::string& host : hostNames) {
    names.push_back(*table.DosNameOf(host));
  }
  return names;
}

TEST(NameTable, AliasesAndAliasLikeNamesNeverMeet) {
  posix::NameTable table;
  // FOO_1~1.BAK is a real file's name, so foo\1.bak has to move on to ~2 although it is listed
  // first. Numbers are counted for each basis, so FOO_2 starts again at ~1.
  EXPECT_EQ(
      DosNamesOf(table, {"foo\\1.bak", "FOO_1~1.BAK", "foo\\2.bak"}),
      (std::vector<std::string>{"FOO_1~2.BAK", "FOO_1~1.BAK", "FOO_2~1.BAK"}));
  // A name that comes later and equals an alias given, in any letter case,
  // gets an alias of its own.
  EXPECT_EQ(DosNamesOf(table, {"foo_1~2.bak"}),
            std::vector<std::string>{"FOO_1~~1.BAK"});
  // The first file keeps its alias. The newcomer's comes from its own name, cut to the six
  // characters FOO_1~ to make room for ~1.
  EXPECT_EQ(*table.HostNameOf("FOO_1~2.BAK"), "foo\\1.bak");
}

TEST(NameTable, AliasesStayWithTheirFilesAcrossListings) {
  posix::NameTable table;
  // The backslash forces an alias on both names; it becomes _ and the name is cut to LONG_N.
  DosNamesOf(table, {"long\\name1.txt", "long\\name2.txt"});
  // long\name1 was deleted: long\name2 must not slide down to ~1, and a
  // new file does not inherit the deleted one's alias.
  EXPECT_EQ(DosNamesOf(table, {"long\\name2.txt", "long\\name3.txt"}),
            (std::vector<std::string>{"LONG_N~2.TXT", "LONG_N~3.TXT"}));
  // The old alias still names the deleted file, so using it cannot reach a sibling.
  EXPECT_EQ(*table.HostNameOf("LONG_N~1.TXT"), "long\\name1.txt");
}
}  // namespace
