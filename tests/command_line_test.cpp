// How typical command lines settle the run, with C: the current drive.
#include <gtest/gtest.h>

#include <string>

#include "run/run_state.h"
#include "run_helpers.h"

namespace {

// Takes the stored length, since chars carries no terminating NUL.
template <TextSize Capacity>
std::string AsString(const CountedString<Capacity>& text) {
  return std::string(reinterpret_cast<const char*>(text.chars), text.length);
}

// kRun goes on to scan directories, kEnds stops after the syntax text, kRefused stops because
// batch mode does not accept the extension.
enum class Then { kRun, kEnds, kRefused };

// usage says whether the syntax text appears. The settings are null for kEnds, because the loop
// skips their comparison there.
struct CommandRow {
  const char* arguments;
  bool usage;
  Then then;
  const char* currentPath;
  const char* extension;
  const char* dirPattern;
  bool batch;
};

// A first argument that is no switch supplies path and extension, both in upper case. The path
// ends before the last backslash: C:\DOCS\X.TMP gives C:\DOCS, and \DOCS gives an empty path. The
// extension is cut to three characters: TEMP gives TEM, and *.TMP, having no path, gives *.T. With
// a path but no dot it stays BAK. In these rows the syntax text is left out once /b or /e stands
// as an argument of its own, unless help was asked for; -b and -e set the mode without hiding it.
const CommandRow kCommandLines[] = {
    {"", true, Then::kRun, "C:", "BAK", "*.", false},
    {"/b", false, Then::kRun, "C:", "BAK", "*.", true},
    {"/B", false, Then::kRun, "C:", "BAK", "*.", true},
    {"-b", true, Then::kRun, "C:", "BAK", "*.", true},
    {"/e", false, Then::kRun, "C:", "BAK", "*.*", false},
    {"-e", true, Then::kRun, "C:", "BAK", "*.*", false},
    {"-E", true, Then::kRun, "C:", "BAK", "*.*", false},
    {".TMP", true, Then::kRun, "C:", "TMP", "*.", false},
    {"TMP", true, Then::kRun, "C:", "TMP", "*.", false},
    {"tmp", true, Then::kRun, "C:", "TMP", "*.", false},
    {"TEMP", true, Then::kRun, "C:", "TEM", "*.", false},
    {".TEMP", true, Then::kRun, "C:", "TEM", "*.", false},
    {"*.TMP", true, Then::kRun, "C:", "*.T", "*.", false},
    {"x.exe /b", false, Then::kRun, "C:", "X.E", "*.", true},
    {".", true, Then::kRun, "C:", "", "*.", false},
    {"/x", true, Then::kRun, "C:", "/X", "*.", false},
    {"/b/e", true, Then::kRun, "C:", "/B/", "*.", false},
    {"C:\\DOCS\\*.OLD", true, Then::kRun, "C:\\DOCS", "OLD", "*.", false},
    {"c:\\docs\\*.old /b", false, Then::kRun, "C:\\DOCS", "OLD", "*.", true},
    {"C:\\DOCS\\X.TMP", true, Then::kRun, "C:\\DOCS", "TMP", "*.", false},
    {"C:\\DOCS\\ /E", false, Then::kRun, "C:\\DOCS", "BAK", "*.*", false},
    {"C:\\DOCS\\.", true, Then::kRun, "C:\\DOCS", "", "*.", false},
    {"C:\\DOCS.V2\\", true, Then::kRun, "C:\\DOCS.V2", "V2\\", "*.", false},
    {"D:", true, Then::kRun, "D:", "BAK", "*.", false},
    {"D:\\", true, Then::kRun, "D:", "BAK", "*.", false},
    {"D:FOO", true, Then::kRun, "D:", "BAK", "*.", false},
    {"\\DOCS", true, Then::kRun, "", "BAK", "*.", false},
    {"\\DOCS\\", true, Then::kRun, "\\DOCS", "BAK", "*.", false},
    {"DOCS\\SUB", true, Then::kRun, "DOCS", "BAK", "*.", false},
    {"DOCS\\SUB\\", true, Then::kRun, "DOCS\\SUB", "BAK", "*.", false},
    {"/e C:\\DOCS\\", false, Then::kRun, "C:", "BAK", "*.*", false},
    {"TMP /b /b /E -e", false, Then::kRun, "C:", "TMP", "*.*", true},
    {"/?", true, Then::kEnds, nullptr, nullptr, nullptr, false},
    {"?", true, Then::kEnds, nullptr, nullptr, nullptr, false},
    {"/h", true, Then::kEnds, nullptr, nullptr, nullptr, false},
    {"/H", true, Then::kEnds, nullptr, nullptr, nullptr, false},
    {"/H /b", true, Then::kEnds, nullptr, nullptr, nullptr, false},
    {"EXE /b", false, Then::kRefused, "C:", "EXE", "*.", true},
    {"com /B", false, Then::kRefused, "C:", "COM", "*.", true},
    {"SYS -b /e", false, Then::kRefused, "C:", "SYS", "*.*", true},
    {".bat /b", false, Then::kRefused, "C:", "BAT", "*.", true},
    {"*.* /b", false, Then::kRefused, "C:", "*.*", "*.", true},
    {"B?K /b", false, Then::kRefused, "C:", "B?K", "*.", true},
    {"C:\\*.COM -b", true, Then::kRefused, "C:", "COM", "*.", true},
    {"EXE", true, Then::kRun, "C:", "EXE", "*.", false},
};

TEST(CommandLine, SettlesTheRun) {
  for (const CommandRow& row : kCommandLines) {
    SCOPED_TRACE(std::string("vume ") + row.arguments);
    // The current directory is C:\DOCS, so a default that followed it instead of taking the root
    // would not give "C:".
    const FinishedRun run =
        RunScenario(std::string("cd C:\\DOCS\nprompt 3 07 C:\\DOCS>\n"
                                "command vume ") +
                    row.arguments + "\n");
    // A start directory that is not there is no matter of the command line.
    const bool missing = run.RowWith("Invalid path specification!") != 0;
    // Refusal is tested first: status 3 for a refused command line, 2 for a start directory that
    // cannot be searched, 0 otherwise.
    ExpectCleanEnding(run, 0x07,
                      row.then == Then::kRefused ? 3
                      : missing                  ? 2
                                                 : 0);
    // RowWith gives a row number, 0 when the text is not on the screen.
    EXPECT_EQ(run.RowWith("Syntax:") != 0, row.usage) << run.Screen();
    const bool scanned = run.RowWith("Scanning directories") != 0;
    const int refusal = run.RowWith("Illegal filetype for batch mode:");
    EXPECT_EQ(scanned, row.then == Then::kRun);
    EXPECT_EQ(refusal != 0, row.then == Then::kRefused);
    if (row.then == Then::kEnds) continue;
    // These globals keep the run's values after it has ended, until the next run resets them.
    EXPECT_EQ(AsString(CurrentPath), row.currentPath);
    EXPECT_EQ(AsString(TargetExtension), row.extension);
    EXPECT_EQ(AsString(DirPattern), row.dirPattern);
    EXPECT_EQ(BatchMode, row.batch);
    if (refusal != 0) {
      // The message adds its own dot, so the extension *.* is shown as .*.* here.
      EXPECT_EQ(run.Row(refusal), std::string("Illegal filetype for batch "
                                              "mode:  .") +
                                      row.extension);
    }
  }
}

// The current directory is D:\WORK\DEEP, yet the listing begins at the root, two rows below the
// header, and reaches D:\WORK from there.
TEST(CommandLine, DefaultStartIsTheRootOfTheCurrentDrive) {
  const FinishedRun run = RunScenario(
      "drive D\ncd D:\\WORK\\DEEP\ndir D:\\WORK\\DEEP\n"
      "prompt 3 07 D:\\WORK\\DEEP>\ncommand vume /b\n");
  const int header = run.RowWith("Scanning");
  ASSERT_NE(header, 0);
  EXPECT_EQ(run.Row(header + 2), "D:\\");
  EXPECT_EQ(run.Row(header + 3), "D:\\WORK");
}

// In the first command the backslash after the 70 letters is character 74, too far to count, so
// the one at 3 ends the path. In the second, the backslash at 61 leaves the 60 letters before it.
TEST(CommandLine, PathsLongerThanSixtyFourCharacters) {
  const std::string deep(70, 'A');
  // A separator within the first 64 characters names the directory.
  RunScenario("command vume C:\\" + deep + "\\X.TMP\n");
  EXPECT_EQ(AsString(CurrentPath), "C:");
  RunScenario("command vume " + std::string(60, 'B') + "\\" + deep + "\n");
  EXPECT_EQ(AsString(CurrentPath), std::string(60, 'B'));
}

TEST(CommandLine, ASeparatorOnlyBeyondSixtyFourCharactersSearchesNothing) {
  // The directory cannot be named within what the run holds: a cut name
  // would be another directory, so nothing is searched or deleted.
  const std::string longName(66, 'L');
  // ROOT.TMP and IN.TMP both match the extension, so a search that started at the root or in the
  // eight-letter directory would have a file to delete. The only backslash in the argument is
  // character 67.
  const FinishedRun run = RunScenario(
      "file C:\\ROOT.TMP\ndir C:\\" + longName.substr(0, 8) + "\nfile C:\\" +
      longName.substr(0, 8) + "\\IN.TMP\nprompt 3 07 C:\\>\ncommand vume " +
      longName + "\\X.TMP /b\n");
  ExpectCleanEnding(run, 0x07, 2);
  EXPECT_EQ(AsString(CurrentPath), longName.substr(0, 64));
  const int message = run.RowWith("Invalid path specification!");
  ASSERT_NE(message, 0) << run.Screen();
  EXPECT_EQ(run.Row(message - 1), longName.substr(0, 64) + "\\");
  EXPECT_TRUE(run.pc->dos.deletedPaths.empty());
  EXPECT_EQ(run.pc->dos.totalCalls, 0);
}

}  // namespace
