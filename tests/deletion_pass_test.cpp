// The pass over one directory: what each answer does to the file and to
// its line, in the user's colours (command in 1Fh: NormalAttr 17h,
// BrightAttr 1Fh, HighlightAttr 1Eh).
#include <gtest/gtest.h>

#include <string>

#include "run_helpers.h"

namespace {

using Files = std::vector<std::string>;

constexpr char kQuestion[] =
    "\u00BB\u00BB\u00BB Erase C:\\DOCS\\LETTER.BAK ? [Y/N] ";
// Counts screen cells, since a mark can take several bytes in the string: 4 for the marks and
// their blank, 6 for "Erase ", 18 for the path, 9 for the rest.
constexpr int kQuestionLength = 37;
constexpr char kDone[] = "  \u00BB\u00BB\u00BB VUMED \u00AB\u00AB\u00AB";

// Row gives a line without its trailing blanks, so an expected text that ends in one is cut the
// same way.
std::string TrimRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// One file to ask about, then the run goes on to an empty end.
std::string OneFile(const std::string& keys) {
  // The /e keeps the syntax text off the screen; the trailing backslash makes C:\DOCS the
  // directory and leaves the extension at BAK.
  return "prompt 3 1F C:\\>\ncommand vume C:\\DOCS\\ /e\n"
         "file C:\\DOCS\\LETTER.BAK\nkeys " +
         keys + "\n";
}

// echo is what appears after the question, empty when the key shows nothing. In the table only y
// and Y delete.
struct AnswerRow {
  const char* keys;
  bool deleted;
  const char* echo;
  const char* why;
};

constexpr AnswerRow kAnswers[] = {
    {"y", true, "y", "echoed as typed"},
    {"Y", true, "Y", ""},
    {"n", false, "n", ""},
    {"N", false, "N", ""},
    {"Enter", false, "", "any other key: no echo, file stays"},
    {"Esc", false, "", ""},
    {"Space", false, "", ""},
    {"j", false, "", ""},
    {"Ctrl-S", false, "", "flow keys are answers at a question"},
    {"Ctrl-Q", false, "", ""},
    {"F1", false, "", "an extended key reads as 0 first"},
};

TEST(DeletionPass, EachAnswerAndItsLine) {
  for (const AnswerRow& row : kAnswers) {
    SCOPED_TRACE(row.keys);
    const FinishedRun run = RunScenario(OneFile(row.keys));
    ExpectCleanEnding(run, 0x1F);
    const int line = run.RowWith("Erase");
    ASSERT_NE(line, 0) << run.Screen();
    const std::string echo = row.echo;
    const int echoed = kQuestionLength + static_cast<int>(echo.size());
    if (row.deleted) {
      EXPECT_EQ(run.Row(line), kQuestion + echo + kDone);
      // Attributes lists stretches of equal colour from left to right, each with its cell count.
      // The echo shares the question's colour: y makes 38 cells, then come 15 of result and 27
      // cleared ones, 80 in all.
      EXPECT_EQ(run.Attributes(line), "1Ex" + std::to_string(echoed) +
                                          " 1Fx15 17x" +
                                          std::to_string(80 - echoed - 15));
      EXPECT_EQ(run.Files(), Files{"C:\\DOCS\\"});
    } else {
      // Without a deletion the row is cleared from the end of the echo: n leaves 42 cells in 17h,
      // Enter 43.
      EXPECT_EQ(run.Row(line), TrimRight(kQuestion + echo));
      EXPECT_EQ(run.Attributes(line), "1Ex" + std::to_string(echoed) + " 17x" +
                                          std::to_string(80 - echoed));
      EXPECT_EQ(run.Files(), (Files{"C:\\DOCS\\", "C:\\DOCS\\LETTER.BAK"}));
    }
    // The next line is cleared, and the run ends on it.
    EXPECT_EQ(run.CursorRow(), line + 1);
    // 1Fh is the command's own colour, which the run puts back as it ends.
    EXPECT_EQ(run.Attributes(line + 1), "1Fx80");
  }
}

TEST(DeletionPass, CtrlCAsTheAnswerEndsTheRunOnTheQuestionLine) {
  const FinishedRun run = RunScenario(
      "prompt 3 1F C:\\>\ncommand vume C:\\DOCS\\\n"
      "file C:\\DOCS\\LETTER.BAK\nfile C:\\DOCS\\OTHER.BAK\n"
      "dir C:\\DOCS\\SUB\nfile C:\\DOCS\\SUB\\X.BAK\nkeys Ctrl-C y y\n");
  ExpectCleanEnding(run, 0x1F);
  const int line = run.RowWith("Erase");
  EXPECT_EQ(run.Row(line), TrimRight(kQuestion));
  EXPECT_EQ(run.CursorRow(), line);
  EXPECT_EQ(run.CursorColumn(), kQuestionLength + 1);
  // The cursor stays behind the question in column 38, and the 43 cells from there on are back in
  // the command's colour.
  EXPECT_EQ(run.Attributes(line), "1Ex37 1Fx43");
  // Two directories and three files: nothing was deleted. Both y keys remain unread, so the run
  // asked about neither OTHER.BAK nor the file in SUB.
  EXPECT_EQ(run.Files().size(), 5u);
  EXPECT_EQ(run.pc->keyboard.buffer.size(), 2u);
}

TEST(DeletionPass, AKeyWithoutACharacterCodeAnswersOneQuestionOnly) {
  // Each key leaves its own file; its second code would have answered the
  // next question: F1's 3Bh ";", Alt-2's 79h "y", Shift-F6's 59h "Y", and
  // Ctrl-@'s 03h, a Ctrl-C. The y typed last answers the last file.
  const FinishedRun run = RunScenario(
      "prompt 3 1F C:\\>\ncommand vume\n"
      "file C:\\A.BAK\nfile C:\\B.BAK\nfile C:\\C.BAK\nfile C:\\D.BAK\n"
      "file C:\\E.BAK\nkeys F1 0x7900 0x5900 0x0300 y\n");
  ExpectCleanEnding(run, 0x1F);
  EXPECT_EQ(run.Files(),
            (Files{"C:\\A.BAK", "C:\\B.BAK", "C:\\C.BAK", "C:\\D.BAK"}));
  EXPECT_EQ(run.pc->dos.deletedPaths, Files{"C:\\E.BAK"});
  for (const char* kept : {"A.BAK", "B.BAK", "C.BAK", "D.BAK"}) {
    const std::string row = run.Row(run.RowWith(kept));
    // The last seven characters are the bare end of the question; an echo or a result would follow
    // them.
    EXPECT_EQ(row.substr(row.size() - 7), "? [Y/N]") << "no echo, no result";
  }
  EXPECT_TRUE(run.pc->keyboard.buffer.empty());
}

TEST(DeletionPass, BatchModeListsAndDeletesWithoutReadingKeys) {
  // The two n keys would spare both files if they were read. The archive attribute on B.BAK does
  // not protect it.
  const FinishedRun run = RunScenario(
      "prompt 3 1F C:\\>\ncommand vume /b\n"
      "file C:\\A.BAK\nfile C:\\NOTE.TXT\nfile C:\\B.BAK A\nkeys n n\n");
  ExpectCleanEnding(run, 0x1F);
  const int first = run.RowWith("C:\\A.BAK");
  ASSERT_NE(first, 0);
  EXPECT_EQ(run.Row(first), std::string("C:\\A.BAK ") + kDone);
  // The path and one blank take 9 cells, the result 15, and 56 are left.
  EXPECT_EQ(run.Attributes(first), "1Ex9 1Fx15 17x56");
  EXPECT_EQ(run.Row(first + 1), std::string("C:\\B.BAK ") + kDone);
  EXPECT_EQ(run.Files(), Files{"C:\\NOTE.TXT"});
  EXPECT_EQ(run.pc->keyboard.buffer.size(), 2u) << "no key was read";
}

TEST(DeletionPass, ProtectedFilesAreNeitherShownNorDeleted) {
  const FinishedRun run = RunScenario(
      "prompt 3 1F C:\\>\ncommand vume /b\n"
      "file C:\\LOCKED.BAK R\nfile C:\\HIDDEN.BAK H\nfile C:\\SYSTEM.BAK S\n"
      "file C:\\ALL.BAK RHSA\nfile C:\\LABEL.BAK V\ndir C:\\DIR.BAK\n"
      "file C:\\PLAIN.BAK A\n");
  // Read-only, hidden and system files, the volume label and the directory stay, six entries in
  // total; a file with no more than the archive attribute goes.
  EXPECT_EQ(run.pc->dos.deletedPaths, Files{"C:\\PLAIN.BAK"});
  EXPECT_EQ(run.RowWith("LOCKED"), 0);
  EXPECT_EQ(run.RowWith("HIDDEN"), 0);
  EXPECT_EQ(run.RowWith("SYSTEM"), 0);
  EXPECT_EQ(run.Files().size(), 6u);
}

TEST(DeletionPass, ARefusedDeletionIsReportedAndThePassGoesOn) {
  const FinishedRun run = RunScenario(
      "prompt 3 1F C:\\>\ncommand vume C:\\DOCS\\\n"
      "file C:\\DOCS\\LETTER.BAK\nfile C:\\DOCS\\NEXT.BAK\n"
      "fail delete C:\\DOCS\\LETTER.BAK 5\nkeys y y\n");
  // Status 1 comes from the failed deletion; the pass still asks about NEXT.BAK and deletes it.
  ExpectCleanEnding(run, 0x1F, 1);
  const int line = run.RowWith("LETTER");
  EXPECT_EQ(run.Row(line), std::string(kQuestion) +
                               "y  \u00BB\u00BB\u00BB ERROR erasing this "
                               "file! \u00AB\u00AB\u00AB");
  // The error text takes 34 cells, so after the 38 of question and echo 8 are left.
  EXPECT_EQ(run.Attributes(line), "1Ex38 1Fx34 17x8");
  EXPECT_NE(run.Row(line + 1).find("NEXT.BAK ? [Y/N] y  "), std::string::npos);
  EXPECT_EQ(run.Files(), (Files{"C:\\DOCS\\", "C:\\DOCS\\LETTER.BAK"}));
}

TEST(DeletionPass, ExtensionsWithWildcardsOrNone) {
  // With * the files are asked about in this order, so the keys y y n y spare only B.TXT.
  const std::string drive =
      "prompt 3 1F C:\\>\nfile C:\\README\nfile C:\\A.BAK\nfile C:\\B.TXT\n"
      "file C:\\C.TX\n";
  const struct {
    const char* commandAndKeys;
    Files deleted;
    const char* refusal;  // a line the run must show; null for none
  } rows[] = {
      // "." asks for names without any extension.
      {"command vume . /b\n", {"C:\\README"}, nullptr},
      // A wildcard extension is refused in batch mode, nothing deleted.
      {"command vume * /b\n", {}, "Illegal filetype for batch mode:  .*"},
      // Asked one by one, "*" takes every file, without extension too.
      {"command vume *\nkeys y y n y\n",
       {"C:\\README", "C:\\A.BAK", "C:\\C.TX"},
       nullptr},
      // "?" stands for one character or none at the end.
      {"command vume TX?\nkeys y y\n", {"C:\\B.TXT", "C:\\C.TX"}, nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.commandAndKeys);
    // The scenario recreates the drive for each row, so a deletion in one does not affect the
    // next.
    const FinishedRun run = RunScenario(drive + row.commandAndKeys);
    EXPECT_EQ(run.pc->dos.deletedPaths, row.deleted);
    if (row.refusal != nullptr) {
      EXPECT_NE(run.RowWith(row.refusal), 0);
    }
  }
}

TEST(DeletionPass, NoMatchingFileGivesNoOutputAtAll) {
  const FinishedRun run =
      RunScenario("prompt 3 1F C:\\>\ncommand vume /b\nfile C:\\A.TXT\n");
  // The path two rows below the header is all the directory prints; with no file matching BAK, the
  // next row stays blank and holds the cursor.
  const int header = run.RowWith("Scanning");
  EXPECT_EQ(run.Row(header + 2), "C:\\");
  EXPECT_EQ(run.CursorRow(), header + 3);
  EXPECT_EQ(run.Row(header + 3), "");
}

}  // namespace
