#include "platform/posix/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
std::vector<uint16_t> Decode(const std::string& bytes, bool expire = false,
                             bool lineFeedIsEnter = false) {
  posix::KeyDecoder decoder(lineFeedIsEnter);
  posix::KeyQueue keys;
  for (const char byte : bytes) decoder.Feed(static_cast<uint8_t>(byte), keys);
  if (expire) decoder.Expire(keys);
  return std::vector<uint16_t>(keys.begin(), keys.end());
}

uint16_t Extended(uint8_t scanCode) {
  return static_cast<uint16_t>(scanCode << 8);
}

TEST(KeyDecoder, ControlKeysArriveAsTheirCodes) {
  EXPECT_EQ(Decode("\x03\x13\x11\r"),
            (std::vector<uint16_t>{3, 19, 17, 13}));  // Ctrl-C, S, Q, Enter
  EXPECT_EQ(Decode("y\x7f"), (std::vector<uint16_t>{'y', 8}));  // Backspace
}

TEST(KeyDecoder, EscapeSequencesBecomeScanCodes) {
  struct Case {
    const char* bytes;
    uint8_t scanCode;
  };
  const Case cases[] = {
      {"\x1b[A", 72},    {"\x1b[B", 80},   {"\x1b[C", 77},  {"\x1b[D", 75},
      {"\x1bOA", 72},    {"\x1b[H", 71},   {"\x1b[F", 79},  {"\x1b[1~", 71},
      {"\x1b[4~", 79},   {"\x1b[5~", 73},  {"\x1b[6~", 81}, {"\x1b[2~", 82},
      {"\x1b[3~", 83},   {"\x1bOP", 59},   {"\x1bOS", 62},  {"\x1b[15~", 63},
      {"\x1b[17~", 64},  {"\x1b[21~", 68}, {"\x1b[[A", 59}, {"\x1b[[E", 63},
      {"\x1b[1;5C", 77},  // modifiers are ignored
      {"\x1b[3;2~", 83},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), std::vector<uint16_t>{Extended(c.scanCode)})
        << c.bytes + 1;
  }
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  EXPECT_EQ(Decode("\x1b[24~y"), std::vector<uint16_t>{'y'});      // F12
  EXPECT_EQ(Decode("\x1b[200~n"), std::vector<uint16_t>{'n'});     // paste mark
  EXPECT_EQ(Decode("\x1b[<0;1;1My"), std::vector<uint16_t>{'y'});  // mouse
}

TEST(KeyDecoder, LoneEscapeNeedsTheWaitToEnd) {
  EXPECT_TRUE(Decode("\x1b").empty());
  EXPECT_EQ(Decode("\x1b", true), std::vector<uint16_t>{27});
  // Esc and then a key (Alt+key) are two keys.
  EXPECT_EQ(Decode("\x1by"), (std::vector<uint16_t>{27, 'y'}));
  EXPECT_EQ(Decode("\x1b\x1b[A"), (std::vector<uint16_t>{27, Extended(72)}));
  // A sequence cut short: Esc, then what followed it as ordinary keys.
  EXPECT_EQ(Decode("\x1b[", true), (std::vector<uint16_t>{27, '['}));
}

TEST(KeyDecoder, Utf8BecomesCodePage437) {
  EXPECT_EQ(Decode("\xC3\xBC"), std::vector<uint16_t>{0x81});      // ü
  EXPECT_EQ(Decode("\xE2\x95\x94"), std::vector<uint16_t>{0xC9});  // ╔
  EXPECT_TRUE(Decode("\xE2\x82\xAC").empty());  // €: not in the code page
  EXPECT_EQ(Decode("\xC3y"), std::vector<uint16_t>{'y'});  // broken UTF-8
  EXPECT_EQ(Decode("\x80n"), std::vector<uint16_t>{'n'});
}

TEST(KeyDecoder, LineFeedIsEnterOnlyFromStandardInput) {
  EXPECT_EQ(Decode("\n"), std::vector<uint16_t>{10});  // Ctrl-J on a terminal
  EXPECT_EQ(Decode("\n", false, true), std::vector<uint16_t>{13});
  EXPECT_EQ(Decode(std::string(1, '\0')), std::vector<uint16_t>{0x0300});
}

// Answers of the terminal to the program's colour queries, however late
// they come, must never answer a question.
TEST(KeyDecoder, TerminalAnswersAreNeverKeys) {
  struct Case {
    const char* bytes;
    std::vector<uint16_t> keys;
  };
  const Case cases[] = {
      {"\x1b]11;rgb:ffff/ffff/ffff\x1b\\n", {'n'}},        // string terminator
      {"\x1b]10;rgb:0000/0000/0000\ay", {'y'}},            // BEL
      {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28cn", {'n'}},  // long attributes
      {"\x1b[?1;2cy", {'y'}},
      {"\x1b[?12;40;1Rn", {'n'}},  // ends in F3's letter, still an answer
      // Ctrl-C or Enter inside an unfinished answer still gets through.
      {"\x1b]11;rgb:ff\x03", {3}},
      {"\x1b]11;rgb:ff\r", {13}},
      // Esc cutting an unfinished answer short is a key again.
      {"\x1b]11;rgb\x1b[A", {Extended(72)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.bytes + 1;
  }
  // An answer cut short waits for its rest: the wait for a lone Esc does
  // not turn its bytes into keys.
  posix::KeyDecoder decoder(false);
  posix::KeyQueue keys;
  for (const char byte : std::string("\x1b]11;rgb:ffff/ff")) {
    decoder.Feed(static_cast<uint8_t>(byte), keys);
  }
  EXPECT_FALSE(decoder.HasPartialKey());
  decoder.Expire(keys);
  for (const char byte : std::string("ff/ffff\x1b\\y")) {
    decoder.Feed(static_cast<uint8_t>(byte), keys);
  }
  EXPECT_EQ(std::vector<uint16_t>(keys.begin(), keys.end()),
            std::vector<uint16_t>{'y'});
}
}  // namespace
