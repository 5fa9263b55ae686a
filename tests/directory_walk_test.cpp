// The walk below the start directory: which subdirectories it visits, in
// which order, and what it leaves alone.
#include <gtest/gtest.h>

#include <string>

#include "run_helpers.h"

namespace {

using Lines = std::vector<std::string>;

// The lines after the start path: the walk's and the passes'.
Lines LinesAfterStart(const FinishedRun& run) {
  const int header = run.RowWith("Scanning");
  EXPECT_NE(header, 0) << run.Screen();
  Lines lines;
  for (int row = header + 3; row < run.CursorRow(); ++row)
    lines.push_back(run.Row(row));
  return lines;
}

constexpr char kTree[] =
    "prompt 3 07 C:\\>\n"
    "dir C:\\DOCS\n"
    "file C:\\DOCS\\A.BAK\n"
    "dir C:\\DOCS\\OLD\n"
    "file C:\\DOCS\\OLD\\B.BAK\n"
    "dir C:\\DOCS\\OLD.DIR\n"
    "file C:\\DOCS\\OLD.DIR\\C.BAK\n"
    "dir C:\\DOCS\\OLD.DIR\\INNER\n"
    "file C:\\DOCS\\OLD.DIR\\INNER\\D.BAK\n"
    "file C:\\DOCS\\README\n"
    "dir C:\\SECRET H\n"
    "file C:\\SECRET\\E.BAK\n"
    "dir C:\\SECRET\\DEEP\n"
    "file C:\\SECRET\\DEEP\\F.BAK\n"
    "dir C:\\EMPTY\n"
    "dir C:\\GAMES\n"
    "file C:\\GAMES\\G.BAK\n";

constexpr char kDone[] = "   \u00BB\u00BB\u00BB VUMED \u00AB\u00AB\u00AB";

TEST(DirectoryWalk, DepthFirstInDirectoryOrderWithoutExtensions) {
  const FinishedRun run = RunScenario(std::string(kTree) + "command vume /b\n");
  EXPECT_EQ(LinesAfterStart(run),
            (Lines{"C:\\DOCS", std::string("C:\\DOCS\\A.BAK") + kDone,
                   "C:\\DOCS\\OLD", std::string("C:\\DOCS\\OLD\\B.BAK") + kDone,
                   "C:\\EMPTY", "C:\\GAMES",
                   std::string("C:\\GAMES\\G.BAK") + kDone}));
  EXPECT_EQ(
      run.pc->dos.deletedPaths,
      (Lines{"C:\\DOCS\\A.BAK", "C:\\DOCS\\OLD\\B.BAK", "C:\\GAMES\\G.BAK"}));
}

TEST(DirectoryWalk, SlashEDescendsIntoNamesWithExtensions) {
  const FinishedRun run =
      RunScenario(std::string(kTree) + "command vume /b /e\n");
  EXPECT_EQ(run.pc->dos.deletedPaths,
            (Lines{"C:\\DOCS\\A.BAK", "C:\\DOCS\\OLD\\B.BAK",
                   "C:\\DOCS\\OLD.DIR\\C.BAK",
                   "C:\\DOCS\\OLD.DIR\\INNER\\D.BAK", "C:\\GAMES\\G.BAK"}));
  EXPECT_NE(run.RowWith("C:\\DOCS\\OLD.DIR\\INNER"), 0);
  EXPECT_EQ(run.RowWith("SECRET"), 0) << "hidden: never visited";
}

TEST(DirectoryWalk, AStartBelowTheRootWalksOnlyBelowIt) {
  const FinishedRun run = RunScenario(std::string(kTree) +
                                      "file C:\\ROOT.BAK\n"
                                      "command vume C:\\DOCS\\*.BAK /b\n");
  EXPECT_EQ(run.pc->dos.deletedPaths,
            (Lines{"C:\\DOCS\\A.BAK", "C:\\DOCS\\OLD\\B.BAK"}));
}

TEST(DirectoryWalk, ASubdirectoryThatCannotBeSearchedIsPassedSilently) {
  const FinishedRun run = RunScenario(std::string(kTree) +
                                      "fail search C:\\DOCS\\OLD 3\n"
                                      "command vume /b\n");
  // Silent on the screen, but the status tells.
  ExpectCleanEnding(run, 0x07, 1);
  EXPECT_EQ(run.pc->report.totals.directoriesPassedOver, 1u);
  EXPECT_EQ(LinesAfterStart(run),
            (Lines{"C:\\DOCS", std::string("C:\\DOCS\\A.BAK") + kDone,
                   "C:\\DOCS\\OLD", "C:\\EMPTY", "C:\\GAMES",
                   std::string("C:\\GAMES\\G.BAK") + kDone}));
  EXPECT_EQ(run.RowWith("Invalid"), 0);
}

TEST(DirectoryWalk, RelativeAndRootRelativeStarts) {
  const std::string drive =
      "prompt 3 07 C:\\DOCS>\ncd C:\\DOCS\ndir C:\\DOCS\\OLD\n"
      "file C:\\DOCS\\OLD\\B.BAK\nfile C:\\A.BAK\n";
  const struct {
    const char* command;
    Lines deleted;
    const char* shown;  // a line the run must show; null for none
  } rows[] = {
      // Relative: below the current directory C:\DOCS.
      {"command vume OLD\\ /b\n", {"C:\\DOCS\\OLD\\B.BAK"}, nullptr},
      // Root-relative: the whole drive, shown with paths from the root.
      {"command vume \\ /b\n",
       {"C:\\A.BAK", "C:\\DOCS\\OLD\\B.BAK"},
       "\\DOCS\\OLD\\B.BAK   "},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.command);
    const FinishedRun run = RunScenario(drive + row.command);
    EXPECT_EQ(run.pc->dos.deletedPaths, row.deleted);
    if (row.shown != nullptr) {
      EXPECT_NE(run.RowWith(row.shown), 0);
    }
  }
}

// One-letter directories from the root down as far as a path can hold,
// each with a file to delete, and directories that would not fit.
std::string DeepestTree(std::string start, int levels) {
  std::string scenario = "prompt 1 07 C:\\>\nfile C:\\X.BAK\n";
  std::string path = "C:";
  for (int level = 1; level <= levels; ++level) {
    path += "\\A";
    scenario += "dir " + path + "\nfile " + path + "\\X.BAK\n";
  }
  // One level more would need 66 characters; a long name, 71.
  scenario += "dir " + path + "\\B\nfile " + path + "\\B\\TOO.BAK\n";
  const std::string parent = path.substr(0, path.size() - 2);
  scenario +=
      "dir " + parent + "\\LONGNAME\nfile " + parent + "\\LONGNAME\\TOO.BAK\n";
  return scenario + "command vume " + start + " /b\n";
}

TEST(DirectoryWalk, TheDeepestPathsAreWalkedAndLongerOnesPassedOver) {
  struct Case {
    const char* start;
    int levels;  // below the root, down to a 64-character path
  };
  for (const Case& c : {Case{"C:\\", 31}, Case{"\\", 32}}) {
    SCOPED_TRACE(c.start);
    const FinishedRun run = RunScenario(DeepestTree(c.start, c.levels));
    ExpectCleanEnding(run, 0x07, 1);
    // B and LONGNAME, each with what is below it.
    EXPECT_EQ(run.pc->report.totals.directoriesPassedOver, 2u);
    EXPECT_EQ(static_cast<int>(run.pc->dos.deletedPaths.size()), c.levels + 1);
    for (const std::string& path : run.pc->dos.deletedPaths)
      EXPECT_NE(path.find("X.BAK"), std::string::npos) << path;
    // Nothing below a directory that does not fit is shown or touched,
    // and no cut path names the parent or another directory instead.
    EXPECT_EQ(run.RowWith("TOO.BAK"), 0);
    EXPECT_EQ(run.RowWith("LONGNAME"), 0);
    std::string deepest = "C:";
    for (int level = 0; level < c.levels; ++level) deepest += "\\A";
    EXPECT_EQ(run.pc->dos.deletedPaths.back(), deepest + "\\X.BAK");
  }
}

}  // namespace
