// The command lines that once deleted files nobody asked for, typed in a
// real terminal: only the files asked for go.
#include <set>

#include "tmux/terminal_fixture.h"

namespace {
// One command line and the complete set of listed files it must delete; an empty gone means that
// all of them survive.
struct HazardCase {
  const char* what;
  std::vector<std::string> arguments;
  std::set<std::string> gone;
};

TEST_F(TerminalTest, HazardousCommandLinesDeleteOnlyWhatWasAskedFor) {
  const std::vector<std::string> files = {"bin/a.bak",
                                          "bin/x.bin",
                                          "docs/letter.docx",
                                          "docs/report.doc",
                                          "data.bakery",
                                          "notes.bak2",
                                          "file.bak~",
                                          "index.tmpl",
                                          "Makefile",
                                          "projects/keep.bak",
                                          "projects_old/gone.bak",
                                          "src.old/x.bak"};
  // With /b alone, data.bakery, notes.bak2 and file.bak~ must stay although their names contain
  // .bak. The last row must spare projects/keep.bak, whose directory name is a prefix of the one
  // given.
  const HazardCase cases[] = {
      {"path with /", {"bin/*.bak", "/b"}, {"bin/a.bak"}},
      {"directory word", {"docs", "/b"}, {}},
      {"look-alikes",
       {"/b"},
       {"bin/a.bak", "projects/keep.bak", "projects_old/gone.bak"}},
      {"no extension", {".", "/b"}, {}},
      {"switch first", {"/b", ".tmp"}, {}},
      {"outside the start directory", {"../*.bak", "/b"}, {}},
      // Batch mode takes no file names: it deletes by extension.
      {"expanded by the shell", {"bin/a.bak", "bin/b.bak", "/b"}, {}},
      {"a file name", {"a.bak", "/b"}, {}},
      {"a directory with a dot", {"src.old", "/b"}, {"src.old/x.bak"}},
      {"long directory name",
       {"projects_old\\*.bak", "/b"},
       {"projects_old/gone.bak"}},
  };
  for (const HazardCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Directories may still stand from the case before, and MakeDirectory fails the test on one
    // that exists.
    for (const char* directory :
         {"bin", "docs", "projects", "projects_old", "src.old"}) {
      if (!Exists(directory)) MakeDirectory(directory);
    }
    // Puts back what the previous case deleted, so that each case starts from the full list.
    for (const std::string& file : files) MakeFile(file);
    TmuxRun& run = Start(c.arguments);
    // The files are looked at only after the end: earlier, one still waiting to be deleted would
    // pass for one spared.
    ASSERT_TRUE(run.WaitForEnd()) << run.Screen();
    EXPECT_EQ(run.SettingsAfter(), run.SettingsBefore());
    for (const std::string& file : files) {
      // Works both ways: count is 0 for a file that must stay, so an unwanted deletion and a
      // missing one both fail.
      EXPECT_EQ(Exists(file), c.gone.count(file) == 0) << file << "\n"
                                                       << run.Screen();
    }
  }
}
}  // namespace
