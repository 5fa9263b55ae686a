// Names in the DOS view and the extension match.
#include <gtest/gtest.h>

#include "platform/windows/dos_view/extension_match.h"
#include "platform/windows/dos_view/name_forms.h"

namespace {
// The table pins down that only the text after the last dot counts: "archive.tar.BAK" is matched
// by its "BAK", while "bak" has no dot and so no extension. An empty pattern asks for a name
// without one.
TEST(ExtensionMatch, TheRealExtensionInAnyCase) {
  struct Case {
    const wchar_t* pattern;
    const wchar_t* name;
    bool matches;
  } cases[] = {
      {L"BAK", L"a.bak", true},
      {L"BAK", L"archive.tar.BAK", true},
      {L"BAK", L"data.bakery", false},
      {L"BAK", L"notes.bak2", false},
      {L"BAK", L"file.bak~", false},
      {L"BAK", L"bak", false},
      {L"BAK", L".bak", true},
      {L"", L"Makefile", true},
      {L"", L"a.b", false},
      {L"*", L"a.anything", true},
      {L"*", L"noextension", true},
      // "?" takes one character, or none at the end.
      {L"BA?", L"x.ba", true},
      {L"BA?", L"x.bak", true},
      {L"BA?", L"x.bakk", false},
      {L"B?K", L"x.bk", false},
      {L"\u00c9T\u00c9", L"r\u00e9sum\u00e9.\u00e9t\u00e9", true},
  };
  // A failing row prints the length of its name, not the name: 5 for "a.bak".
  for (const Case& c : cases) {
    EXPECT_EQ(windows::ExtensionMatches(c.pattern, c.name), c.matches)
        << std::string(c.name, c.name + wcslen(c.name)).size();
  }
}

TEST(NameForms, CarriedNamesStandForThemselvesOthersGetAnAlias) {
  windows::NameForms forms;
  EXPECT_EQ(forms.FormOf("C:", L"notes.bak"), "notes.bak");
  EXPECT_EQ(forms.FormOf("C:", L"r\u00e9sum\u00e9.bak"), "r\x82sum\x82.bak");
  // Neither name can stand for itself: code page 437 has no Japanese characters, and ".git" gets
  // an alias too. Windows allows no '|' in a file name, so an alias cannot be mistaken for a real
  // one.
  const std::string japanese = forms.FormOf("C:", L"\u65e5\u672c.bak");
  const std::string dotted = forms.FormOf("C:", L".git");
  EXPECT_EQ(japanese[0], '|');
  EXPECT_EQ(dotted[0], '|');
  EXPECT_NE(japanese, dotted);
  // A name keeps its alias in every search of its directory.
  EXPECT_EQ(forms.FormOf("C:", L"\u65e5\u672c.bak"), japanese);
  std::wstring name;
  ASSERT_TRUE(forms.NameOf("C:", japanese, name));
  EXPECT_EQ(name, L"\u65e5\u672c.bak");
  // The way back also works for a name that needed no alias: byte 0x82 is é in code page 437.
  ASSERT_TRUE(forms.NameOf("C:", "r\x82sum\x82.bak", name));
  EXPECT_EQ(name, L"r\u00e9sum\u00e9.bak");
  // Aliases are a directory's own.
  EXPECT_FALSE(forms.NameOf("C:\\OTHER", japanese, name));
}
}  // namespace
