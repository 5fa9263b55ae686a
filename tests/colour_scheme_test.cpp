/*
 * Checks how the program picks its colours from the colour in which its own name was typed. The
 * tests describe a screen as scenario text, build a simulated machine from it, run the detection
 * and look at the outcome. The found colour is that of the name's first letter, right after a ">"
 * just above the cursor; otherwise a fixed fallback cell supplies it. Screen positions in scenario
 * text count from 1, those read back from the machine from 0.
 */
#include "colours/colour_scheme.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sim/scenario/scenario.h"
#include "run/run_state.h"

namespace {

ColourRoles Detect(const std::string& scenario) {
  auto pc = std::make_unique<sim::VirtualPc>();
  sim::SetUpMachine(sim::ParseScenario(scenario), *pc);
  sim::MachineScope scope(*pc);
  DetectColourScheme(CommandName);
  // Returned as a copy, so a test can hold it while the next Detect overwrites ColourScheme.
  return ColourScheme;
}

// Puts a prompt on row 12 in the given colour with the command typed behind it: 1Fh gives "prompt
// 12 1F A>".
std::string PromptIn(int attr) {
  char line[64];
  snprintf(line, sizeof line, "prompt 12 %02X A>\ncommand vume /b\n", attr);
  return line;
}

// found is the attribute on the screen, the rest is what must come of it. In the table foundAttr
// differs from found only for 00h and 08h, which the standard 07h replaces.
struct RolesRow {
  uint8_t found;
  uint8_t foundAttr, normal, bright, highlight, error, banner;
};

// Normal is the accepted colour without the intensity bit 08h, bright the same colour with it: 4Eh
// gives 46h and 4Eh. The background digit is the same in every role of a row, blink bit included.
constexpr RolesRow kColourDisplay[] = {
    {0x07, 0x07, 0x07, 0x0F, 0x0E, 0x0C, 0x0A},
    {0x0F, 0x0F, 0x07, 0x0F, 0x0E, 0x0C, 0x0A},
    {0x00, 0x07, 0x07, 0x0F, 0x0E, 0x0C, 0x0A},  // invisible: standard
    {0x08, 0x07, 0x07, 0x0F, 0x0E, 0x0C, 0x0A},
    {0x1F, 0x1F, 0x17, 0x1F, 0x1E, 0x1C, 0x1A},
    {0x17, 0x17, 0x17, 0x1F, 0x1E, 0x1C, 0x1A},
    {0x70, 0x70, 0x70, 0x78, 0x70, 0x71, 0x73},  // grey background
    {0x7F, 0x7F, 0x77, 0x7F, 0x70, 0x71, 0x73},
    {0x4E, 0x4E, 0x46, 0x4E, 0x4F, 0x4D, 0x4B},
    {0x02, 0x02, 0x02, 0x0A, 0x0B, 0x0C, 0x0E},
    {0x0B, 0x0B, 0x03, 0x0B, 0x0C, 0x0D, 0x0F},
    {0x0C, 0x0C, 0x04, 0x0C, 0x0D, 0x0B, 0x09},
    {0x9F, 0x9F, 0x97, 0x9F, 0x9E, 0x9C, 0x9A},
    {0x87, 0x87, 0x87, 0x8F, 0x8E, 0x8C, 0x8A},  // blink kept everywhere
    {0x11, 0x11, 0x11, 0x19, 0x1A, 0x1B, 0x1D},  // unreadable, taken as is
};

TEST(ColourScheme, RolesDeriveFromTheColourOfTheCommand) {
  for (const RolesRow& row : kColourDisplay) {
    const ColourRoles roles = Detect(PromptIn(row.found));
    // The unary plus makes the byte an int, so the stream prints a number and not a character.
    SCOPED_TRACE(testing::Message() << "found " << std::hex << +row.found);
    EXPECT_EQ(roles.FoundAttr, row.foundAttr);
    EXPECT_EQ(roles.NormalAttr, row.normal);
    EXPECT_EQ(roles.BrightAttr, row.bright);
    EXPECT_EQ(roles.HighlightAttr, row.highlight);
    EXPECT_EQ(roles.ErrorAttr, row.error);
    EXPECT_EQ(roles.BannerAttr, row.banner);
    EXPECT_FALSE(roles.MonochromeDisplay);
    EXPECT_EQ(roles.VideoMode, 3);
  }
}

// A found 70h is kept in FoundAttr while the roles stay at 07h and 0Fh; 00h again becomes 07h.
TEST(ColourScheme, MonochromeDisplayUsesFixedRolesButKeepsTheFoundColour) {
  for (const uint8_t found : {0x70, 0x00, 0x0F}) {
    const ColourRoles roles =
        Detect("adapter mono\nvideo 7\n" + PromptIn(found));
    EXPECT_EQ(roles.FoundAttr, found == 0 ? 0x07 : found);
    EXPECT_EQ(roles.NormalAttr, 0x07);
    EXPECT_EQ(roles.BrightAttr, 0x0F);
    EXPECT_EQ(roles.HighlightAttr, 0x0F);
    EXPECT_EQ(roles.ErrorAttr, 0x0F);
    EXPECT_EQ(roles.BannerAttr, 0x0F);
    EXPECT_TRUE(roles.MonochromeDisplay);
  }
}

TEST(ColourScheme, TheEquipmentWordChoosesTheMemoryRead) {
  // Mode 7 shows its text at B000h. A colour adapter in mode 7 makes the
  // program read B800h, which holds no prompt: the fallback's blank cell.
  EXPECT_EQ(Detect("adapter mono\nvideo 7\n" + PromptIn(0x70)).FoundAttr, 0x70);
  EXPECT_EQ(Detect("adapter colour\nvideo 7\n" + PromptIn(0x70)).FoundAttr,
            0x07);
}

// Screens where the command is or is not found. The fallback cell (row 25,
// column 39 on 80 columns) holds 4Eh so that a fallback shows.
struct SearchRow {
  const char* what;
  const char* screen;
  uint8_t found;
};

// The prompt C:\> fills columns 1 to 4, so a command typed straight after it starts in column 5.
// One blank after the word command belongs to the scenario; a second one lands on the screen.
const SearchRow kSearches[] = {
    {"lower case typed", "prompt 12 1F C:\\>\ncommand vume\n", 0x1F},
    {"mixed case typed", "prompt 12 1F C:\\>\ncommand VuMe .tmp\n", 0x1F},
    {"name followed by more letters", "prompt 12 1F C:\\>\ncommand vumex\n",
     0x1F},
    {"lone > in column 1 counts as not found", "prompt 12 1F >\ncommand vume\n",
     0x4E},
    {"blank between > and name", "prompt 12 1F C:\\>\ncommand  vume\n", 0x4E},
    {"path before the name", "prompt 12 1F C:\\>\ncommand C:\\VUME.COM\n",
     0x4E},
    {"only the colour of the first letter counts",
     "text 12 1 1F C:\\>\ntext 12 5 2E v\ntext 12 6 1F ume\ncursor 13 1\n",
     0x2E},
    {"first of two occurrences",
     "text 12 1 1F A>vume\ntext 12 10 2F B>vume\ncursor 13 1\n", 0x1F},
    {"prompt on the bottom row scrolls; row 24 is searched",
     "prompt 25 1F C:\\>\ncommand vume\ntext 23 39 4E x\n", 0x1F},
    {"command wrapped onto a second row: only the row above the cursor",
     "prompt 10 1F C:\\>\ncommand vume "
     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "aaaaaaaaaaaaa\n",
     0x4E},
    {"cursor on row 1: nothing above it", "cursor 1 1\n", 0x4E},
    {"fallback stays at row 25 on a 50-row screen",
     "rows 50\nprompt 40 1F C:\\>\ncommand  vume\n", 0x4E},
};

TEST(ColourScheme, FindsTheCommandOnTheRowAboveTheCursor) {
  for (const SearchRow& row : kSearches) {
    const std::string screen = std::string("text 25 39 4E x\n") + row.screen;
    EXPECT_EQ(Detect(screen).FoundAttr, row.found) << row.what;
  }
}

TEST(ColourScheme, FortyColumnsSearchTwoRowsAsOneLine) {
  // Cursor on row 11: rows 9 and 10 form the line searched.
  const std::string base =
      "text 23 39 4E x\ncursor 11 1\ntext 9 1 07 C:\\DOCS>\n";
  // Rows 9 and 10 join into 80 cells: a ">" in cell 40 is followed by cell 41, the first of row
  // 10. In the second case C:\DOCS> ends in column 8, so the name starts in column 9.
  const struct {
    std::string screen;
    uint8_t found;
  } rows[] = {
      // A ">" in the last column of row 9 takes its colour from row 10,
      // column 1.
      {"video 1\n" + base + "text 9 40 1F >\ntext 10 1 2E vume\n", 0x2E},
      // The command on the first of the two rows.
      {"video 1\n" + base + "text 9 9 1A vume\n", 0x1A},
      // No command: the fallback, row 23, column 39.
      {"video 1\n" + base, 0x4E},
      // Mode 0 has forty columns too.
      {"video 0\n" + base, 0x4E},
      // Cursor on row 10 searches the same two rows.
      {"video 1\ncursor 10 1\ntext 9 1 07 C:\\>\ntext 9 5 3F vume\n", 0x3F},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.screen);
    EXPECT_EQ(Detect(row.screen).FoundAttr, row.found);
  }
  EXPECT_EQ(Detect("video 0\n" + base).VideoMode, 0);
}

TEST(ColourScheme, DetectionPrintsNothingAndLeavesTheColourAlone) {
  auto pc = std::make_unique<sim::VirtualPc>();
  sim::SetUpMachine(sim::ParseScenario(PromptIn(0x1F)), *pc);
  // 35h is neither the prompt's 1Fh nor the standard 07h, so a change to the current colour would
  // show.
  pc->screen.textAttr = 0x35;
  sim::MachineScope scope(*pc);
  DetectColourScheme(CommandName);
  EXPECT_EQ(pc->screen.textAttr, 0x35);
  EXPECT_EQ(pc->consoleCalls, 0);
  // Counted from 0: this is scenario row 13, just below the prompt.
  EXPECT_EQ(pc->screen.cursorRow, 12);
}

TEST(ColourScheme, RestoreScreenColourClearsTheRestOfTheRowInTheFoundColour) {
  auto pc = std::make_unique<sim::VirtualPc>();
  sim::SetUpMachine(
      sim::ParseScenario("prompt 19 1F C:\\>\ncommand vume\ncursor 20 30\n"),
      *pc);
  sim::MachineScope scope(*pc);
  DetectColourScheme(CommandName);
  UseBright();
  RestoreScreenColour();
  EXPECT_EQ(pc->screen.textAttr, 0x1F);
  // The cell left of the cursor keeps its colour. Clearing starts at the cursor, column 30 in the
  // scenario and 29 here, and does not move it.
  EXPECT_EQ(pc->screen.AttrAt(19, 28), 0x07);
  for (int column = 29; column < 80; ++column)
    EXPECT_EQ(pc->screen.AttrAt(19, column), 0x1F) << column;
  EXPECT_EQ(pc->screen.cursorColumn, 29);
}

}  // namespace
