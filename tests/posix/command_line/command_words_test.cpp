/*
 * Checks how posix::ReadCommandWords sorts a command line into switches, operands, flags and a job
 * count. Read puts a program name in front and passes the words on as main would get them; the
 * tests then look at the fields of the CommandWords returned. A refused word comes back in a field
 * as well, unknownOption or badJobs, with its spelling as typed.
 */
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
  // The second /B is dropped as a repeat while /b stays beside /B: repeats are told by exact
  // spelling, and the first appearance sets the order.
  const posix::CommandWords words = Read({"/B", ".tmp", "-e", "/b", "/B"});
  EXPECT_EQ(words.switches, (Words{"/B", "-e", "/b"}));
  EXPECT_EQ(words.operands, (Words{".tmp"}));
}

TEST(CommandWords, ADryRunIsABatchRunAndTheTrashASwitchOfItsOwn) {
  const posix::CommandWords words = Read({".tmp", "-n", "--trash"});
  EXPECT_TRUE(words.dryRun);
  EXPECT_TRUE(words.trash);
  // Nobody typed /b here: -n brings it in, while --trash adds no switch.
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
  // The first unknown option is the one reported, so --all goes unmentioned.
  EXPECT_EQ(Read({"-x", "--all", "a"}).unknownOption, "-x");
  // Words beginning with / are paths unless they are switches.
  EXPECT_EQ(Read({"/etc/*.conf"}).operands, (Words{"/etc/*.conf"}));
}

TEST(CommandWords, JobsTakeACountFromOneTo64) {
  struct Case {
    std::vector<const char*> words;
    unsigned jobs;
    const char* bad;  // the word refused, "" for none
  };
  const Case cases[] = {
      {{"/b"}, 0, ""},  // not given: the run's own choice
      {{"--jobs", "8", "/b"}, 8, ""},
      {{"/b", "--jobs=1"}, 1, ""},
      {{"--jobs", "64"}, 64, ""},
      {{"--jobs", "65"}, 0, "--jobs 65"},
      {{"--jobs", "0"}, 0, "--jobs 0"},
      {{"--jobs=-2"}, 0, "--jobs=-2"},
      {{"--jobs=", "/b"}, 0, "--jobs="},
      {{"--jobs", "/b"}, 0, "--jobs /b"},  // the next word is its count
      {{"/b", "--jobs"}, 0, "--jobs"},
      {{"--jobs", "99999999999999999999"}, 0, "--jobs 99999999999999999999"},
  };
  for (const Case& c : cases) {
    const posix::CommandWords words = Read(c.words);
    SCOPED_TRACE(c.words.front());
    EXPECT_EQ(words.jobs, c.jobs);
    EXPECT_EQ(words.badJobs, c.bad);
    // A count given as a word of its own, such as the 8 after --jobs, must be used up and not left
    // behind as an operand.
    EXPECT_TRUE(words.operands.empty());
    EXPECT_TRUE(words.unknownOption.empty());
  }
}

TEST(CommandWords, DoubleDashEndsTheSwitches) {
  // The empty last word is dropped, even after the double dash.
  const posix::CommandWords words = Read({"--", "-b", "/b", ""});
  EXPECT_TRUE(words.switches.empty());
  EXPECT_EQ(words.operands, (Words{"-b", "/b"}));
  EXPECT_TRUE(words.unknownOption.empty());
}
}  // namespace
