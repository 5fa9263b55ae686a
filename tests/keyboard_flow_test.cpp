// Ctrl-C, Ctrl-S and Ctrl-Q between directory entries, and keys typed
// ahead while the run goes on.
#include <gtest/gtest.h>

#include <string>

#include "platform/sim/scenario/key_names.h"
#include "run_helpers.h"

namespace {

using Paths = std::vector<std::string>;

// The read-only first entry gives a poll before any question is asked.
constexpr char kDrive[] =
    "prompt 3 1F C:\\>\n"
    "file C:\\LOCKED.BAK R\n"
    "file C:\\A.BAK\n"
    "dir C:\\DOCS\n"
    "file C:\\DOCS\\B.BAK\n";

struct FlowRow {
  const char* command;
  const char* keys;
  Paths deleted;
  const char* keysLeft;  // as the report names them
  const char* why;
};

const FlowRow kFlows[] = {
    {"vume /b",
     "Ctrl-S y Ctrl-Q",
     {"C:\\A.BAK", "C:\\DOCS\\B.BAK"},
     "",
     "a key typed during a pause is dropped"},
    {"vume /b",
     "Ctrl-S Ctrl-S Esc Ctrl-Q",
     {"C:\\A.BAK", "C:\\DOCS\\B.BAK"},
     "",
     "a second Ctrl-S keeps the pause"},
    {"vume /b",
     "Ctrl-S 0x1100",
     {"C:\\A.BAK", "C:\\DOCS\\B.BAK"},
     "",
     "Alt-W's second code is 17: it ends the pause like Ctrl-Q"},
    {"vume /b",
     "Ctrl-Q",
     {"C:\\A.BAK", "C:\\DOCS\\B.BAK"},
     "",
     "Ctrl-Q without a pause is taken and does nothing"},
    {"vume /b", "Ctrl-C", {}, "", "Ctrl-C at the first poll"},
    {"vume /b", "Ctrl-S Ctrl-C", {}, "", "Ctrl-C ends a pause and the run"},
    {"vume /b",
     "x Ctrl-C",
     {"C:\\A.BAK", "C:\\DOCS\\B.BAK"},
     "x Ctrl-C",
     "an ordinary key at the head of the buffer hides Ctrl-C in batch mode"},
    {"vume /b",
     "F1 Ctrl-C",
     {"C:\\A.BAK", "C:\\DOCS\\B.BAK"},
     "F1 Ctrl-C",
     "a function key waits like any other"},
    {"vume",
     "Ctrl-S y Ctrl-Q n y",
     {"C:\\DOCS\\B.BAK"},
     "",
     "the pause ends before the first question"},
    {"vume",
     "y n",
     {"C:\\A.BAK"},
     "",
     "a y typed ahead answers the next question"},
    {"vume", "n Ctrl-C y", {}, "y", "Ctrl-C read by a poll after an answer"},
};

TEST(KeyboardFlow, KeysBetweenEntries) {
  for (const FlowRow& row : kFlows) {
    SCOPED_TRACE(std::string(row.command) + " / " + row.keys + ": " + row.why);
    const FinishedRun run =
        RunScenario(std::string(kDrive) + "command " + row.command + "\nkeys " +
                    row.keys + "\n");
    ExpectCleanEnding(run, 0x1F);
    EXPECT_EQ(run.pc->dos.deletedPaths, row.deleted);
    std::string left;
    for (const uint16_t key : run.pc->keyboard.buffer) {
      if (!left.empty()) left += ' ';
      left += sim::NameOfKeystroke(key);
    }
    EXPECT_EQ(left, row.keysLeft);
    // Wherever the run ended, the cursor's row is blank in the user's colour.
    EXPECT_EQ(run.Attributes(run.CursorRow()), "1Fx80");
    EXPECT_EQ(run.CursorColumn(), 1);
  }
}

TEST(KeyboardFlow, APauseWaitsForTheUser) {
  // Paused with nothing more typed: the program waits for a key.
  const FinishedRun run =
      RunScenario(std::string(kDrive) + "command vume /b\nkeys Ctrl-S\n",
                  /*allowEmptyKeyboard=*/true);
  EXPECT_TRUE(run.outcome.waitedOnEmptyKeyboard);
  EXPECT_TRUE(run.pc->dos.deletedPaths.empty());
}

}  // namespace
