#include "platform/posix/command_line/command_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
posix::CommandWords Read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "vume");
  return posix::ReadCommandWords(static_cast<int>(arguments.size()),
                                 arguments.data());
}

using Words = std::vector<std::string>;

TEST(CommandWords, SwitchesStandAnywhere) {
  const posix::CommandWords words = Read({"/B", ".tmp", "-e", "/b", "/B"});
  EXPECT_EQ(words.switches, (Words{"/B", "-e", "/b"}));
  EXPECT_EQ(words.operands, (Words{".tmp"}));
}

TEST(CommandWords, ADryRunIsABatchRunAndTheTrashASwitchOfItsOwn) {
  const posix::CommandWords words = Read({".tmp", "-n", "--trash"});
  EXPECT_TRUE(words.dryRun);
  EXPECT_TRUE(words.trash);
  EXPECT_EQ(words.switches, (Words{"/b"}));
  EXPECT_TRUE(Read({"--dry-run"}).dryRun);
  EXPECT_FALSE(Read({"-b", "/e"}).dryRun || Read({"-b", "/e"}).trash);
  // Only these spellings: -N is no dry run.
  EXPECT_EQ(Read({"-N"}).unknownOption, "-N");
  EXPECT_FALSE(Read({"--", "-n", "--trash"}).dryRun);
}

TEST(CommandWords, HelpVersionAndUnknownOptions) {
  for (const char* help : {"-h", "--help", "/?", "?", "/h", "/H"}) {
    EXPECT_TRUE(Read({".tmp", help}).help) << help;
  }
  EXPECT_TRUE(Read({"--version"}).version);
  EXPECT_EQ(Read({"-x", "--all", "a"}).unknownOption, "-x");
  // Words beginning with / are paths unless they are switches.
  EXPECT_EQ(Read({"/etc/*.conf"}).operands, (Words{"/etc/*.conf"}));
}

TEST(CommandWords, DoubleDashEndsTheSwitches) {
  const posix::CommandWords words = Read({"--", "-b", "/b", ""});
  EXPECT_TRUE(words.switches.empty());
  EXPECT_EQ(words.operands, (Words{"-b", "/b"}));
  EXPECT_TRUE(words.unknownOption.empty());
}
}  // namespace
