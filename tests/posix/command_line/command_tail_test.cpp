#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/command_line/command_arguments.h"

namespace {
std::string TailOf(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "vume");
  return posix::CommandTailFrom(static_cast<int>(arguments.size()),
                                arguments.data());
}

TEST(CommandTail, ArgumentsJoinWithSingleBlanks) {
  EXPECT_EQ(TailOf({}), "");
  EXPECT_EQ(TailOf({"docs\\*.old", "/b"}), "docs\\*.old /b");
  // A blank inside one shell argument separates DOS words all the same.
  EXPECT_EQ(TailOf({".tmp /b"}), ".tmp /b");
}

TEST(CommandTail, Utf8BecomesCodePage437) {
  EXPECT_EQ(TailOf({"d\xC3\xB6sen"}), "d\x94sen");  // ö
  // No code page 437 character, or not UTF-8 at all: the inverted question
  // mark, never a wildcard that would widen what the pattern takes.
  EXPECT_EQ(TailOf({"\xE2\x82\xAC.bak"}), "\xA8.bak");
  EXPECT_EQ(TailOf({"\xFF.bak"}), "\xA8.bak");
  EXPECT_EQ(TailOf({"\xC3"}), "\xA8");
  // The smiling face is code 1 on screen, but typed it must not become a
  // separator that splits "docs" from "/b".
  EXPECT_EQ(TailOf({"docs\xE2\x98\xBA/b"}), "docs\xA8/b");
}

TEST(CommandTail, CutAt127Characters) {
  const std::string longWord(200, 'x');
  EXPECT_EQ(TailOf({longWord.c_str()}), std::string(127, 'x'));
}
}  // namespace
