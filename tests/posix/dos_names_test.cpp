/*
 * Checks the 8.3 names that posix::NameTable gives to host files, and how
 * posix::ShortNameFromTyped reads a name typed by the user. A listing goes in through Absorb,
 * which returns an entry for each host name; DosName turns an entry into its DOS name. The table
 * remembers earlier listings, so tests about lasting aliases feed one table twice, while the
 * single-name cases start with a new one.
 */
#include "platform/posix/dos_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/name_table.h"

namespace {
// The table comes by reference so that a second call sees the aliases given in the first.
std::vector<std::string> DosNamesOf(posix::NameTable& table,
                                    const std::vector<std::string>& hostNames) {
  std::vector<std::string> names;
  for (const uint32_t entry : table.Absorb(hostNames)) {
    names.push_back(table.DosName(entry));
  }
  return names;
}

// A new table each time leaves no earlier alias in the way, so the number is ~1 whenever an alias
// is needed.
std::string AloneInDirectory(const std::string& hostName) {
  posix::NameTable table;
  return DosNamesOf(table, {hostName})[0];
}

TEST(DosNames, HostNamesAloneInADirectory) {
  struct Case {
    const char* host;
    const char* dos;
    const char* why;
  };
  const Case cases[] = {
      {"LETTER.BAK", "LETTER.BAK", "a valid 8.3 name is itself"},
      {"letter.bak", "LETTER.BAK", "in upper case"},
      {"Makefile", "MAKEFILE", "no extension"},
      {"a~b$c.x{}", "A~B$C.X{}", "every DOS punctuation character"},
      {"longfilename.txt", "LONGFI~1.TXT", "too long a name"},
      {"x.html", "X~1.HTM", "too long an extension"},
      {"archive.tar.gz", "ARCHIV~1.GZ", "several dots: the last one counts"},
      {"my letter.bak", "MYLETT~1.BAK", "blanks are dropped"},
      {"a+b=c.bak", "A_B_C~1.BAK", "forbidden characters become _"},
      {".profile", "PROFIL~1", "a leading dot is dropped"},
      {"r\xC3\xA9sum\xC3\xA9.doc", "R_SUM_~1.DOC", "one _ per UTF-8 character"},
      {"foo.", "FOO~1", "a trailing dot is no valid name"},
      {"...", "_~1", "nothing usable left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AloneInDirectory(c.host), c.dos) << c.host << ": " << c.why;
  }
}

TEST(DosNames, NamesDifferingOnlyInCaseBothGetAliases) {
  posix::NameTable table;
  // Both names become FOO.BAK in upper case, and neither may keep it: the plain name would not say
  // which file is meant.
  EXPECT_EQ(DosNamesOf(table, {"Foo.bak", "foo.BAK", "bar.bak"}),
            (std::vector<std::string>{"FOO~1.BAK", "FOO~2.BAK", "BAR.BAK"}));
}

TEST(DosNames, AnAliasNeverTakesAnotherFilesName) {
  posix::NameTable table;
  // The long name is listed first and still gets ~2: valid names of the whole listing count as
  // taken before an alias is chosen.
  EXPECT_EQ(DosNamesOf(table, {"longername.txt", "LONGER~1.TXT"}),
            (std::vector<std::string>{"LONGER~2.TXT", "LONGER~1.TXT"}));
}

TEST(DosNames, TheNumberShortensTheNameAsItGrows) {
  std::vector<std::string> hostNames;
  // The names end in 0 to 10 and all shorten to LONGNA. The tenth, at index 9, needs two digits,
  // so one more letter goes: LONGN~10 is again eight characters.
  for (int i = 0; i < 11; ++i)
    hostNames.push_back("longname" + std::to_string(i) + ".txt");
  posix::NameTable table;
  const std::vector<std::string> names = DosNamesOf(table, hostNames);
  EXPECT_EQ(names[8], "LONGNA~9.TXT");
  EXPECT_EQ(names[9], "LONGN~10.TXT");
}

TEST(DosNames, AliasesStayWithTheirFilesAcrossListings) {
  posix::NameTable table;
  DosNamesOf(table, {"longname1.txt", "longname2.txt"});
  // longname1 was deleted: longname2 must not slide down to ~1, and a new
  // file does not inherit the deleted one's alias.
  EXPECT_EQ(DosNamesOf(table, {"longname2.txt", "longname3.txt"}),
            (std::vector<std::string>{"LONGNA~2.TXT", "LONGNA~3.TXT"}));
  // The alias of the deleted file still leads to its old host name, not to a sibling.
  EXPECT_EQ(table.HostName(table.FindDosName("LONGNA~1.TXT")), "longname1.txt");
}

TEST(DosNames, TypedNamesAreTakenWholeOrNotAtAll) {
  struct Case {
    const char* typed;
    const char* dos;  // nullptr: not a name
  };
  const Case cases[] = {
      {"docs", "DOCS"},
      {"Letter.Bak", "LETTER.BAK"},
      {"longdirectory", nullptr},  // never cut to LONGDIRE
      {"x.html", nullptr},         // never cut to X.HTM
      {"foo.", "FOO"},
      {"a.b.c", nullptr},
      {"*.bak", nullptr},
      {"fo?", nullptr},
      {"", nullptr},
      {".bak", nullptr},
  };
  for (const Case& c : cases) {
    std::string dos;
    const bool isName = posix::ShortNameFromTyped(c.typed, dos);
    EXPECT_EQ(isName, c.dos != nullptr) << c.typed;
    // An EXPECT lets the loop go on after a mismatch, so the null case has to be kept away from
    // the string comparison.
    if (isName && c.dos != nullptr) {
      EXPECT_EQ(dos, c.dos) << c.typed;
    }
  }
}
}  // namespace
