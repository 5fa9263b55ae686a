// The virtual PC behaves as the PC and DOS do where the program relies on
// them: the teletype, the keyboard buffer, and find first / find next.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "control/command_tail.h"
#include "platform/backend.h"
#include "platform/sim/scenario/report.h"
#include "platform/sim/scenario/scenario.h"

namespace {

// Each test calls SetUp with its own scenario; the override without arguments is empty, so the
// framework's automatic call sets nothing up. scope_ is declared after pc_ and is therefore
// destroyed first, while the machine it was given still exists.
class VirtualPcTest : public testing::Test {
 protected:
  void SetUp(const std::string& scenario) {
    sim::SetUpMachine(sim::ParseScenario(scenario), *pc_);
    // The console and DOS calls in the tests name no machine; this scope makes them act on pc_.
    scope_ = std::make_unique<sim::MachineScope>(*pc_);
  }
  void SetUp() override {}

  void Write(const std::string& text) {
    ConsoleWriteText(reinterpret_cast<const uint8_t*>(text.data()),
                     static_cast<uint8_t>(text.size()));
  }
  // Rows count from 1 here, as in ConsoleCursorRow, but from 0 in RowText and FormatAttributes:
  // Row(25) is index 24.
  std::string Row(int row) { return sim::RowText(pc_->screen, row - 1); }

  std::unique_ptr<sim::VirtualPc> pc_ = std::make_unique<sim::VirtualPc>();
  std::unique_ptr<sim::MachineScope> scope_;
};

TEST_F(VirtualPcTest, TeletypeControlCodesWrapAndScroll) {
  SetUp("video 1\ncursor 25 1\n");
  ConsoleSetTextAttr(0x4E);
  // After "ab" and the bell, three backspaces stop at column 1, c overwrites a, and the carriage
  // return lets X overwrite c. Code 1 is no control code here: it is drawn as a face over b. The
  // literal is split because c would extend the hex escape.
  Write(
      "ab\x07\x08\x08\x08"
      "c\rX\x01");
  EXPECT_EQ(pc_->screen.bells, 1);
  EXPECT_EQ(Row(25), "X\u263A") << "backspace stops at column 1";
  // The row has 40 columns and the cursor stands in the third: 38 dashes fill the row, and the
  // 39th lands on the new bottom row after the old one has moved up to row 24.
  Write(std::string(39, '-'));  // past the last column: wrap and scroll
  EXPECT_EQ(Row(24), "X\u263A" + std::string(38, '-'));
  EXPECT_EQ(Row(25), "-");
  EXPECT_EQ(sim::FormatAttributes(pc_->screen, 24), "4Ex40");
  EXPECT_EQ(ConsoleCursorRow(), 25);
  ConsoleSetTextAttr(0x17);
  // Clearing starts at the cursor, so the dash keeps 4E and the other 39 cells take 17. The cursor
  // does not move.
  ConsoleClearToEndOfLine();
  EXPECT_EQ(sim::FormatAttributes(pc_->screen, 24), "4Ex1 17x39");
  EXPECT_EQ(pc_->screen.cursorColumn, 1);
}

TEST_F(VirtualPcTest, ExtendedKeysReadAsZeroThenScanCodeAndPeekLeavesKeys) {
  SetUp("keys F1 y Ctrl-C\n");
  EXPECT_EQ(ConsolePeekKeystroke(), 0x3B00);
  EXPECT_EQ(ConsoleReadKey(), 0);
  // F1 is 0x3B00, a zero character under scan code 0x3B, and takes two reads. Between them the
  // peek already shows y (0x15 and 0x79), so the half-read key is held apart from the buffer.
  EXPECT_EQ(ConsolePeekKeystroke(), 0x1579) << "the scan code is not queued";
  EXPECT_EQ(ConsoleReadKey(), 0x3B);
  EXPECT_EQ(ConsoleReadKey(), 'y');
  EXPECT_EQ(ConsoleReadKey(), 3);
  EXPECT_EQ(ConsolePeekKeystroke(), 0);
}

TEST_F(VirtualPcTest, StartScreenHoldsPromptAndCommand) {
  SetUp("fill 17\nprompt 4 1F C:\\DOCS>\ncommand vume .TMP /b\n");
  EXPECT_EQ(Row(4), "C:\\DOCS>vume .TMP /b");
  // The eight characters of the prompt and twelve of the command share the prompt's attribute; the
  // remaining 60 cells keep the fill.
  EXPECT_EQ(sim::FormatAttributes(pc_->screen, 3), "1Fx20 17x60");
  EXPECT_EQ(ConsoleCursorRow(), 5);
  EXPECT_EQ(pc_->dos.commandTail, " .TMP /b");
  EXPECT_EQ(DosArgumentCount(), 2);
}

// The order of the entries matters: the searches below expect names in this order, after . and ..
// in a subdirectory.
constexpr char kTree[] =
    "file C:\\ROOT.BAK\n"
    "dir C:\\DOCS\n"
    "file C:\\DOCS\\A.BAK\n"
    "file C:\\DOCS\\HIDDEN.BAK H\n"
    "file C:\\DOCS\\SYSTEM.BAK S\n"
    "file C:\\DOCS\\LOCKED.BAK R\n"
    "file C:\\DOCS\\README\n"
    "dir C:\\DOCS\\OLD.DIR\n"
    "dir C:\\DOCS\\SECRET H\n"
    "file C:\\DOCS\\B.BAK A\n";

// Each successful call fills the record at the transfer address, and DosFindNext continues from
// that record. Any other code ends the loop, so a failed search and one without matches both give
// an empty list.
std::vector<std::string> FindAll(const char* pattern, uint16_t attributes) {
  std::vector<std::string> names;
  FindRecord record;
  DosSetTransferAddress(&record);
  for (uint16_t code = DosFindFirst(pattern, attributes); code == kDosOk;
       code = DosFindNext()) {
    names.push_back(record.name);
  }
  return names;
}

using Names = std::vector<std::string>;

TEST_F(VirtualPcTest, FindMatchesAttributesAsDosDoes) {
  SetUp(kTree);
  // Read-only files are found with any attribute mask, but hidden and system files and directories
  // only when asked for. Below, 0x10 adds directories, and 0x16 adds hidden and system entries
  // too, which makes all ten.
  EXPECT_EQ(FindAll("C:\\DOCS\\*.BAK", 0x20),
            (Names{"A.BAK", "LOCKED.BAK", "B.BAK"}));
  EXPECT_EQ(FindAll("C:\\DOCS\\*.", 0x10), (Names{".", "..", "README"}));
  EXPECT_EQ(
      FindAll("C:\\DOCS\\*.*", 0x10),
      (Names{".", "..", "A.BAK", "LOCKED.BAK", "README", "OLD.DIR", "B.BAK"}));
  EXPECT_EQ(FindAll("C:\\DOCS\\*.*", 0x16).size(), 10u);
  EXPECT_EQ(FindAll("C:\\*.*", 0x10), (Names{"ROOT.BAK", "DOCS"}))
      << "a root directory has no . and ..";
  EXPECT_EQ(FindAll("\\DOCS\\..\\*.BAK", 0x20), (Names{"ROOT.BAK"}));
}

TEST_F(VirtualPcTest, FindFailuresTellMissingPathsFromEmptyResults) {
  SetUp(std::string(kTree) + "not-ready D\n");
  FindRecord record;
  DosSetTransferAddress(&record);
  // Only a directory that exists but holds no match gives "no more files". A missing directory or
  // drive, a wildcard in the directory part and a file used as a directory all give "path not
  // found".
  EXPECT_EQ(DosFindFirst("C:\\DOCS\\*.XYZ", 0x20), kDosNoMoreFiles);
  EXPECT_EQ(DosFindFirst("C:\\NOWHERE\\*.BAK", 0x20), kDosPathNotFound);
  EXPECT_EQ(DosFindFirst("Q:\\*.BAK", 0x20), kDosPathNotFound);
  EXPECT_EQ(DosFindFirst("C:\\D?CS\\*.BAK", 0x20), kDosPathNotFound);
  EXPECT_EQ(DosFindFirst("C:\\DOCS\\README\\*.*", 0x20), kDosPathNotFound);
  EXPECT_EQ(DosFindFirst("D:\\*.*", 0x20), kDosDeviceErrorBase + 2);
}

TEST_F(VirtualPcTest, SearchesOnTheirOwnRecordsResumeWhereTheyStood) {
  SetUp(kTree);
  FindRecord outer;
  FindRecord inner;
  DosSetTransferAddress(&outer);
  ASSERT_EQ(DosFindFirst("C:\\DOCS\\*.*", 0x10), kDosOk);
  DosSetTransferAddress(&inner);
  ASSERT_EQ(DosFindFirst("C:\\*.*", 0x10), kDosOk);
  EXPECT_STREQ(inner.name, "ROOT.BAK");
  // The outer search had returned "." before the inner one began, so it goes on with "..": the
  // position lives in the record, not in the machine.
  DosSetTransferAddress(&outer);
  ASSERT_EQ(DosFindNext(), kDosOk);
  EXPECT_STREQ(outer.name, "..");
  // One record shared by two searches: the second one's state wins.
  DosSetTransferAddress(&outer);
  ASSERT_EQ(DosFindFirst("C:\\*.*", 0x10), kDosOk);
  ASSERT_EQ(DosFindNext(), kDosOk);
  EXPECT_STREQ(outer.name, "DOCS");
  EXPECT_EQ(DosFindNext(), kDosNoMoreFiles);
}

TEST_F(VirtualPcTest, DeletingDuringASearchKeepsItsPlace) {
  SetUp(kTree);
  FindRecord record;
  DosSetTransferAddress(&record);
  ASSERT_EQ(DosFindFirst("C:\\DOCS\\*.BAK", 0x20), kDosOk);
  EXPECT_EQ(DosDeleteFile("C:\\DOCS\\A.BAK"), kDosOk);
  EXPECT_EQ(DosDeleteFile("C:\\DOCS\\A.BAK"), kDosFileNotFound);
  // The deleted file was the one just found. A search that counted positions in the shortened list
  // would skip LOCKED.BAK here.
  ASSERT_EQ(DosFindNext(), kDosOk);
  EXPECT_STREQ(record.name, "LOCKED.BAK");
  // Read-only files and directories are refused, and a wildcard is not expanded, so only A.BAK
  // enters deletedPaths.
  EXPECT_EQ(DosDeleteFile("C:\\DOCS\\LOCKED.BAK"), kDosAccessDenied);
  EXPECT_EQ(DosDeleteFile("C:\\DOCS\\OLD.DIR"), kDosAccessDenied);
  EXPECT_EQ(DosDeleteFile("C:\\DOCS\\*.BAK"), kDosFileNotFound);
  ASSERT_EQ(DosFindNext(), kDosOk);
  EXPECT_STREQ(record.name, "B.BAK");
  EXPECT_EQ(pc_->dos.deletedPaths, Names{"C:\\DOCS\\A.BAK"});
}

TEST_F(VirtualPcTest, CommandTailSplitsAtEveryControlCodeAndBlank) {
  SetUp("");
  pc_->dos.commandTail = " \t one\x01two   three\x7f ";
  ASSERT_EQ(DosArgumentCount(), 3);
  uint8_t word[kCommandTailCapacity];
  // DosArgument writes the word and returns its length, which bounds the string. Words count from
  // 1; numbers outside the range give length 0. Code 0x7F does not separate words, so it stays in
  // the third.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(word), DosArgument(2, word)),
            "two");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(word), DosArgument(3, word)),
            "three\x7f");
  EXPECT_EQ(DosArgument(4, word), 0);
  EXPECT_EQ(DosArgument(0, word), 0);
}

TEST(Scenario, TheCommandTailStartsWhereTheShellEndsTheName) {
  // A slash ends the name as a blank does, and whichever character ended it stays at the front of
  // the tail.
  const char* const kTails[][2] = {
      {"vume .TMP /b", " .TMP /b"},
      {"vume/b", "/b"},
      {"vume", ""},
      {"C:\\VUME.COM/e x", "/e x"},
  };
  for (const auto& [command, tail] : kTails) {
    EXPECT_EQ(sim::ParseScenario(std::string("command ") + command + "\n")
                  .CommandTail(),
              tail);
  }
}

TEST(Scenario, MistakesAreReportedWithTheirLine) {
  // In turn: a name over eight characters, an extension over three, a second dot, a blank and a
  // plus sign.
  for (const char* name : {"LONGERNAME.TXT", "A.TEXT", "A.B.C", "A B", "A+B"})
    EXPECT_THROW(sim::ParseScenario(std::string("file C:\\") + name + "\n"),
                 sim::ScenarioError)
        << name;
  EXPECT_THROW(sim::ParseScenario("video 3\nkeys y Ctrl-?\n"),
               sim::ScenarioError);
  try {
    sim::ParseScenario("video 3\n\nfile DOCS\\A.BAK\n");
    FAIL();
  } catch (const sim::ScenarioError& error) {
    EXPECT_STREQ(error.what(),
                 "line 3: not a full path like C:\\DIR: DOCS\\A.BAK");
  }
}

}  // namespace
