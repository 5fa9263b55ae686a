// Host text shown to the user: nothing in it may act on the terminal, and
// what is escaped stays readable and unambiguous.
#include "platform/posix/files/shown_text.h"

#include <gtest/gtest.h>

namespace {
struct Case {
  const char* what;
  std::string text;
  bool utf8;
  std::string shown;
};

TEST(ShownTextTest, NoByteActsOnTheTerminal) {
  const Case cases[] = {
      {"plain names stay", "docs/letter draft.bak", true,
       "docs/letter draft.bak"},
      {"other scripts stay in UTF-8", "日本語のメモ.bak", true,
       "日本語のメモ.bak"},
      {"a title-setting sequence", "-\x1b]2;OWNED\a.bak", true,
       "-\\033]2;OWNED\\007.bak"},
      {"colour sequence", "bell\x1b[31mred.bak", true, "bell\\033[31mred.bak"},
      {"DEL and a line break", "a\x7f\nb", true, "a\\177\\012b"},
      {"a byte that is no UTF-8", "caf\xe9.bak", true, "caf\\351.bak"},
      {"a cut character", "x\xe6\x97", true, "x\\346\\227"},
      {"a C1 control (8-bit CSI) in UTF-8",
       "a\xc2\x9b"
       "31m",
       true, "a\\302\\23331m"},
      {"a backslash is doubled", "back\\slash.bak", true, "back\\\\slash.bak"},
      {"text turned around", "evil\xe2\x80\xaegpj.bak", true,
       "evil\\u202Egpj.bak"},
      {"outside UTF-8 locales every byte above ASCII", "café", false,
       "caf\\303\\251"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(posix::ShownText(c.text, c.utf8), c.shown) << c.what;
    // Text whose every byte is shown as it is needs no ShownText at all.
    const size_t asItIs = posix::LengthShownAsItIs(c.text);
    EXPECT_EQ(c.shown.compare(0, asItIs, c.text, 0, asItIs), 0) << c.what;
    if (asItIs == c.text.size()) {
      EXPECT_EQ(c.shown, c.text) << c.what;
    }
  }
}
}  // namespace

namespace {
// A long path read a word at a time stops at its first byte to escape,
// wherever in a word that byte lies, and at no byte next to those in
// value.
TEST(ShownTextTest, LengthShownAsItIsStopsAtTheFirstByteToEscape) {
  struct Byte {
    char value;
    bool escaped;
  };
  const Byte bytes[] = {
      {'\0', true},   {'\x1f', true}, {'\\', true}, {'\x7f', true},
      {'\x80', true}, {'\xff', true}, {' ', false}, {'~', false},
      {'[', false},   {']', false},
  };
  const std::string plain = "./d10/s10/leaf100/another long name.bak";
  for (const Byte& byte : bytes) {
    for (size_t at = 0; at <= plain.size(); ++at) {
      std::string text = plain;
      text.insert(at, 1, byte.value);
      EXPECT_EQ(posix::LengthShownAsItIs(text), byte.escaped ? at : text.size())
          << "byte " << static_cast<int>(static_cast<uint8_t>(byte.value))
          << " at " << at;
    }
  }
}
}  // namespace
