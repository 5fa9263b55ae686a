// How vume.exe reads a Windows command line: words, switches, the start
// directory and the extension the core is handed, and what it refuses.
#include "platform/windows/command_line/command_request.h"

#include <gtest/gtest.h>

#include "platform/windows/command_line/command_words.h"

namespace {
using windows::CommandRequest;
using Action = CommandRequest::Action;

TEST(CommandWords, SplitAsWindowsProgramsDo) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> words;
  } cases[] = {
      {L"vume", {}},
      {L"vume .tmp /b", {L".tmp", L"/b"}},
      // The command prompt ends the program's name at a switch.
      {L"vume/b", {L"/b"}},
      {L"\"C:\\Program Files\\vume.exe\" /e", {L"/e"}},
      {L"vume \"C:\\My Docs\\*.old\"", {L"C:\\My Docs\\*.old"}},
      // A backslash before a quote is a literal quote, two are one.
      {L"vume a\\\"b c\\\\\"d e\"", {L"a\"b", L"c\\d e"}},
      {L"vume C:\\docs\\", {L"C:\\docs\\"}},
      {L"vume \"\"", {L""}},
      {L"vume\t.bak  /e ", {L".bak", L"/e"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(windows::SplitCommandLine(c.line), c.words) << c.line;
  }
}

bool NamesDirectory(const std::wstring& word) {
  return word == L"docs" || word == L"src.old";
}

TEST(CommandRequest, WordsBecomeTheCoresRequest) {
  struct Case {
    std::vector<std::wstring> words;
    const char* tail;
    const wchar_t* start;
    bool batch, dryRun;
  } cases[] = {
      {{}, ".BAK", L"", false, false},
      {{L".tmp"}, ".tmp", L"", false, false},
      // A bare word is a directory when there is one, else the extension.
      {{L"tmp"}, ".tmp", L"", false, false},
      {{L"docs"}, ".BAK", L"docs", false, false},
      {{L"src.old"}, ".BAK", L"src.old", false, false},
      // Switches anywhere, once each, with the / or - first typed.
      {{L"/B", L".tmp", L"/b"}, ".tmp /b", L"", true, false},
      {{L"-e", L"-b"}, ".BAK -b -e", L"", true, false},
      {{L"/n"}, ".BAK /b", L"", true, true},
      // A path's last part is the pattern; without a dot, a directory.
      {{L"C:\\DOCS\\*.OLD"}, ".OLD", L"C:\\DOCS", false, false},
      {{L"c:\\docs\\", L"/e"}, ".BAK /e", L"c:\\docs", false, false},
      {{L"C:\\DOCS.V2\\"}, ".BAK", L"C:\\DOCS.V2", false, false},
      {{L"docs\\sub"}, ".BAK", L"docs\\sub", false, false},
      {{L"\\x.tmp"}, ".tmp", L"\\", false, false},
      {{L"D:"}, ".BAK", L"D:\\", false, false},
      {{L"D:*.tmp"}, ".tmp", L"D:\\", false, false},
      // Empty and wildcard extensions reach the core as typed.
      {{L"."}, ".", L"", false, false},
      {{L"*"}, ".*", L"", false, false},
      {{L"*.*", L"/b"}, ".* /b", L"", true, false},
      {{L".ba?"}, ".ba?", L"", false, false},
      // Asked one by one, a word that names files is taken.
      {{L"x*.bak"}, ".bak", L"", false, false},
  };
  for (const Case& c : cases) {
    const CommandRequest request =
        windows::ReadCommandWords(c.words, NamesDirectory);
    const std::wstring first = c.words.empty() ? L"" : c.words[0];
    ASSERT_EQ(request.action, Action::kRun) << first.size();
    EXPECT_EQ(request.tail, c.tail);
    EXPECT_EQ(request.startDirectory, c.start);
    EXPECT_EQ(request.batch, c.batch);
    EXPECT_EQ(request.dryRun, c.dryRun);
  }
}

TEST(CommandRequest, HelpWinsWherevereItStands) {
  for (const auto& words : std::vector<std::vector<std::wstring>>{
           {L"/?"}, {L"?"}, {L".tmp", L"/h"}, {L"/b", L"-?"}, {L"/H", L"/b"}}) {
    const CommandRequest request =
        windows::ReadCommandWords(words, NamesDirectory);
    EXPECT_EQ(request.action, Action::kHelp);
    EXPECT_EQ(request.tail, "/?");
  }
}

TEST(CommandRequest, RefusesWhatWouldWidenOrMisreadTheRequest) {
  struct Case {
    std::vector<std::wstring> words;
    const wchar_t* why;  // a piece of the refusal
  } cases[] = {
      {{L"/s"}, L"invalid switch - /s"},
      {{L"/b/e"}, L"invalid switch - /b/e"},
      {{L".tmp", L"docs"}, L"not also docs"},
      // Never cut to three characters, which would take other files.
      {{L".html"}, L"at most three characters"},
      {{L"C:\\web\\*.html", L"/b"}, L"at most three characters"},
      // Batch mode and the dry run go by extension alone.
      {{L"x.bak", L"/b"}, L"type vume .bak /b"},
      {{L"docs\\x*.bak", L"/n"}, L"type vume .bak /n"},
      {{L"C:\\docs\\x*", L"/b"}, L"names files"},
      {{L".\u65e5"}, L"not an extension"},
  };
  for (const Case& c : cases) {
    const CommandRequest request =
        windows::ReadCommandWords(c.words, NamesDirectory);
    ASSERT_EQ(request.action, Action::kRefuse) << c.why;
    EXPECT_NE(request.refusal.find(c.why), std::wstring::npos) << c.why;
  }
}
}  // namespace
