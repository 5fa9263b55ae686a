#include "terminal_keystrokes.h"

#include <gtest/gtest.h>

#include "platform/sim/scenario/key_names.h"

namespace {
uint16_t Key(const char* name) { return *sim::KeystrokeNamed(name); }

TEST(TerminalBytes, AreWhatAnXtermSends) {
  const struct {
    const char* key;
    const char* bytes;
  } kCases[] = {
      {"y", "y"},
      {"Enter", "\r"},
      {"Esc", "\x1b"},
      {"Ctrl-C", "\x03"},
      {"Ctrl-S", "\x13"},
      {"Backspace", "\x7f"},
      {"F1", "\x1bOP"},
      {"F10", "\x1b[21~"},
      {"Up", "\x1b[A"},
      {"Del", "\x1b[3~"},
      {"0x5900", "\x1b[17;2~"},
      {"0x7900",
       "\x1b"
       "2"},
      {"0x1500", "\x1by"},
      {"0x0082", "\xc3\xa9"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(terminal::TerminalBytes(Key(c.key)), std::string(c.bytes))
        << c.key;
  }
}

TEST(TerminalBytes, NoneForKeysTheTerminalKeepsOrLacks) {
  for (const char* key : {"Ctrl-Z", "0x2B1C", "0x0100", "0x8500"}) {
    EXPECT_FALSE(terminal::TerminalBytes(Key(key))) << key;
  }
}

// Esc goes on its own and never with the keys typed ahead, so that no
// terminal reads it as Alt with the next key.
TEST(KeyBursts, EscAlwaysGoesAlone) {
  using Bursts = std::vector<std::string>;
  const struct {
    std::vector<const char*> keys;
    Bursts bursts;
  } kCases[] = {
      {{}, {""}},
      {{"y", "n"}, {"yn"}},
      {{"Esc"}, {"", "\x1b"}},
      {{"y", "Esc", "F1", "n"}, {"y", "\x1b", "\x1bOPn"}},
      {{"Esc", "Esc"}, {"", "\x1b", "\x1b"}},
  };
  for (const auto& c : kCases) {
    std::vector<uint16_t> keys;
    for (const char* key : c.keys) keys.push_back(Key(key));
    EXPECT_EQ(terminal::KeyBursts(keys), c.bursts) << c.keys.size();
  }
  EXPECT_THROW(terminal::KeyBursts({Key("Ctrl-Z")}), std::invalid_argument);
}

// A key that answers a question is typed once vume waits at it, with the
// keys read before the next question (Ctrl-S, Ctrl-Q) after it.
TEST(KeyBursts, AnAnswerWaitsForItsQuestion) {
  using Bursts = std::vector<std::string>;
  const struct {
    std::vector<const char*> keys;
    std::vector<bool> answers;
    Bursts bursts;
  } kCases[] = {
      {{"y", "n"}, {true, true}, {"", "y", "n"}},
      {{"Ctrl-S", "y", "Ctrl-Q", "n"},
       {false, false, false, true},
       {"\x13y\x11", "n"}},
      {{"n", "Ctrl-S", "y", "Ctrl-Q", "Y"},
       {true, false, false, false, true},
       {"", "n\x13y\x11", "Y"}},
      {{"y", "Esc", "n"}, {true, true, true}, {"", "y", "\x1b", "n"}},
  };
  for (const auto& c : kCases) {
    std::vector<uint16_t> keys;
    for (const char* key : c.keys) keys.push_back(Key(key));
    EXPECT_EQ(terminal::KeyBursts(keys, c.answers), c.bursts) << c.keys[0];
  }
}
}  // namespace
