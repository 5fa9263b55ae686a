// The banner, usage screen and scanning header, cell by cell, on screens
// where the user's command stands in 1Fh: NormalAttr 17h, BrightAttr 1Fh,
// HighlightAttr 1Eh, BannerAttr 1Ah.
#include <gtest/gtest.h>

#include <string>

#include "run_helpers.h"

namespace {

// One row as a test expects it. The run lengths add up to the screen's width: "1Fx8 07x72" covers
// 8 + 72 = 80 columns.
struct ExpectedRow {
  int row;
  const char* text;
  const char* attributes;
};

// Compares only the rows listed. A mismatch does not stop the loop, so one run reports every wrong
// row, each with its number.
void ExpectRows(const FinishedRun& run, const std::vector<ExpectedRow>& rows) {
  for (const ExpectedRow& expected : rows) {
    EXPECT_EQ(run.Row(expected.row), expected.text) << "row " << expected.row;
    EXPECT_EQ(run.Attributes(expected.row), expected.attributes)
        << "row " << expected.row;
  }
}

// 59 characters: it fits one row of 80 columns but not one of 40, where the test spells out the
// two halves.
constexpr char kNotice[] =
    "Copyright (C) 2026 the Vume engineers. All rights reserved.";

TEST(Screens, BannerUsageAndHeaderOnEightyColumns) {
  const FinishedRun run = RunScenario("prompt 5 1F C:\\>\ncommand vume\n");
  ExpectCleanEnding(run, 0x1F);
  // The prompt and command take 8 columns, hence 1Fx8 on row 5. On row 17 the text up to the
  // opening quote is 55 characters, the extension 3, the closing quote and full stop 2, and 20
  // blanks fill the row.
  ExpectRows(
      run,
      {
          {5, "C:\\>vume", "1Fx8 07x72"},
          {6, "", "1Ax80"},
          {7, "Vume " VUME_VERSION, "1Ax80"},
          {8, kNotice, "1Ax80"},
          {9, "", "1Ax80"},
          {10, "Syntax:", "1Fx7 17x73"},
          {11, "    vume [d:][path][.ext] [/b] [/e]", "1Ex35 1Fx45"},
          {12, "", "1Ex80"},
          {13, "    .ext - Default is .BAK", "17x26 1Ex54"},
          {14, "    /b   - No confirmation (batch mode)", "17x80"},
          {15, "    /e   - Include directory names with extensions", "17x80"},
          {16, "", "17x80"},
          {17, "Scanning directories for all files with the extension \"BAK\".",
           "1Fx55 1Ex3 1Fx2 17x20"},
          {18, "", "17x80"},
          {19, "C:\\", "17x80"},
          // Nothing to delete: the way out paints the cursor's row in 1Fh.
          {20, "", "1Fx80"},
          {21, "", "07x80"},
      });
  EXPECT_EQ(run.CursorRow(), 20);
  EXPECT_EQ(run.CursorColumn(), 1);
}

// The lone "." asks for an empty extension, so the header has nothing to highlight: 55 + 2
// characters merge into one run of 57.
TEST(Screens, WithoutUsageTheHeaderFollowsTheBanner) {
  const FinishedRun run = RunScenario("prompt 5 1F C:\\>\ncommand vume . /b\n");
  ExpectRows(
      run,
      {
          {9, "", "1Ax80"},
          {10, "Scanning directories for all files with the extension \"\".",
           "1Fx57 17x23"},
          {11, "", "17x80"},
          {12, "C:\\", "17x80"},
          {13, "", "1Fx80"},
      });
}

// At 40 columns the header breaks after "with" and its blank, exactly 40 characters. The second
// row then holds 15 characters, the extension's 3 and the closing 2, which leaves 20 cells in 07h.
TEST(Screens, FortyColumnsSplitTheNoticeAndWrapLongRows) {
  const FinishedRun run =
      RunScenario("video 1\nprompt 5 1F C:\\>\ncommand vume\n");
  ExpectRows(
      run,
      {
          {6, "", "1Ax40"},
          {7, "Vume " VUME_VERSION, "1Ax40"},
          {8, "Copyright (C) 2026 the Vume engineers.", "1Ax40"},
          {9, "All rights reserved.", "1Ax40"},
          {10, "", "1Ax40"},
          {11, "Syntax:", "1Fx7 17x33"},
          {12, "    vume [d:][path][.ext] [/b] [/e]", "1Ex35 1Fx5"},
          {13, "", "1Ex40"},
          {14, "    .ext - Default is .BAK", "17x26 1Ex14"},
          {15, "    /b   - No confirmation (batch mode)", "17x40"},
          {16, "    /e   - Include directory names with", "17x40"},
          // The continuation row is not painted before the text lands on it.
          {17, "extensions", "17x10 07x30"},
          {18, "", "17x40"},
          {19, "Scanning directories for all files with", "1Fx40"},
          {20, "the extension \"BAK\".", "1Fx15 1Ex3 1Fx2 07x20"},
          {21, "", "17x40"},
          {22, "C:\\", "17x40"},
          {23, "", "1Fx40"},
      });
}

// Only the extension is bright here. The closing quote and full stop share 07h with the 20 blanks
// after them, so they form one run of 22.
TEST(Screens, MonochromeHeaderUsesNormalTextAndAHighlightedExtension) {
  const FinishedRun run = RunScenario(
      "video 7\nadapter mono\nprompt 5 07 C:\\>\ncommand vume tmp /b\n");
  ExpectRows(
      run,
      {
          {6, "", "0Fx80"},
          {10, "Scanning directories for all files with the extension \"TMP\".",
           "07x55 0Fx3 07x22"},
      });
}

// The prompt starts on the last row, so every line feed scrolls and the title's final row depends
// on how much follows it. The test finds the title by its text and checks the other rows by their
// distance from it.
TEST(Screens, BannerScrollsFromTheBottomRowInTheCurrentColour) {
  const FinishedRun run = RunScenario("prompt 25 1F C:\\>\ncommand vume /b\n");
  // Each new bottom row comes up blank in the colour current at the
  // line feed, and the clear that follows paints it again.
  const int title = run.RowWith("Vume " VUME_VERSION);
  // RowWith gives 0 when the title is not on the screen; stopping here keeps the offsets below
  // from being taken from no row.
  ASSERT_GT(title, 1);
  EXPECT_EQ(run.Row(title - 2), "C:\\>vume /b");
  EXPECT_EQ(run.Attributes(title - 1), "1Ax80");
  EXPECT_EQ(run.Attributes(title), "1Ax80");
  EXPECT_EQ(run.Row(title + 3),
            "Scanning directories for all files with the "
            "extension \"BAK\".");
  EXPECT_EQ(run.CursorRow(), 25);
}

}  // namespace
