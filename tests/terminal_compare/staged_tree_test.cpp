#include "staged_tree.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>

namespace {
class StagedTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vume-staged-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string root_;
};

constexpr char kTree[] =
    "command vume /b\n"
    "file C:\\PLAIN.BAK A\n"
    "file C:\\LOCKED.BAK R\n"
    "file C:\\GHOST.BAK H\n"
    "file C:\\CORE.BAK S\n"
    "dir C:\\SECRET H\n"
    "file C:\\SECRET\\INSIDE.BAK\n"
    "dir C:\\RODIR R\n"
    "file C:\\DEEP\\ER\\X.TMP\n";

// Every attribute the tree can carry comes back as the virtual PC lists
// it, so a files-left comparison sees only what a run changed.
TEST_F(StagedTreeTest, ListsBackWhatTheVirtualPcLists) {
  const sim::Scenario scenario = sim::ParseScenario(kTree);
  terminal::StageDrive(scenario, root_);
  sim::VirtualPc pc;
  sim::SetUpMachine(scenario, pc);
  EXPECT_EQ(terminal::HostFilesLeft(root_),
            terminal::ComparableFiles(sim::ListFiles(pc)));
}

TEST_F(StagedTreeTest, StagesEachAttributeAsTheTerminalBuildReadsIt) {
  terminal::StageDrive(sim::ParseScenario(kTree), root_);
  struct stat facts;
  ASSERT_EQ(stat((root_ + "/LOCKED.BAK").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & S_IWUSR, 0u);
  ASSERT_EQ(lstat((root_ + "/CORE.BAK").c_str(), &facts), 0);
  EXPECT_TRUE(S_ISFIFO(facts.st_mode));
  EXPECT_TRUE(std::filesystem::exists(root_ + "/.GHOST.BAK"));
  EXPECT_TRUE(std::filesystem::exists(root_ + "/.SECRET/INSIDE.BAK"));
  // A read-only directory stays writable: on DOS the bit does not protect
  // the files in it.
  ASSERT_EQ(stat((root_ + "/RODIR").c_str(), &facts), 0);
  EXPECT_NE(facts.st_mode & S_IWUSR, 0u);
}

// The virtual PC then finds each directory's entries in the host's order.
TEST_F(StagedTreeTest, HostOrderKeepsEveryEntryOnce) {
  const sim::Scenario scenario = sim::ParseScenario(kTree);
  terminal::StageDrive(scenario, root_);
  const sim::Scenario ordered = terminal::InHostOrder(scenario, root_);
  sim::VirtualPc before, after;
  sim::SetUpMachine(scenario, before);
  sim::SetUpMachine(ordered, after);
  EXPECT_EQ(terminal::ComparableFiles(sim::ListFiles(after)),
            terminal::ComparableFiles(sim::ListFiles(before)));
  EXPECT_EQ(ordered.entries.size(), scenario.entries.size() + 2)
      << "C:\\DEEP and C:\\DEEP\\ER, made on the way, are listed too";
}
}  // namespace
