#include "platform/posix/terminal/key_decoder.h"

#include <gtest/gtest.h>
#include <limits.h>

#include <random>
#include <string>
#include <vector>

#include "platform/posix/terminal/answer_lines.h"

namespace {
using Keys = std::vector<uint16_t>;

Keys Decode(const std::string& bytes, bool expire = false) {
  posix::KeyDecoder decoder;
  posix::KeyQueue keys;
  for (const char byte : bytes) decoder.Feed(static_cast<uint8_t>(byte), keys);
  if (expire) decoder.Expire(keys);
  return Keys(keys.begin(), keys.end());
}

uint16_t Extended(uint8_t scanCode) {
  return static_cast<uint16_t>(scanCode << 8);
}

struct DecodeCase {
  std::string bytes;
  bool expire;  // nothing more comes within the short wait
  Keys keys;
  const char* why;
};

void ExpectDecoded(const std::vector<DecodeCase>& cases) {
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(Decode(c.bytes, c.expire), c.keys) << c.why;
  }
}

TEST(KeyDecoder, ControlKeysArriveAsTheirCodes) {
  ExpectDecoded({
      {"\x03\x13\x11\r", false, {3, 19, 17, 13}, "Ctrl-C, S, Q, Enter"},
      {"y\x7f", false, {'y', 8}, "Backspace"},
      {"\n", false, {10}, "Ctrl-J"},
      {std::string(1, '\0'), false, {0x0300}, "Ctrl-@"},
  });
}

TEST(KeyDecoder, EscapeSequencesBecomeScanCodes) {
  struct Case {
    const char* bytes;
    uint8_t scanCode;
  };
  const Case cases[] = {
      {"\x1b[A", 72},    {"\x1b[B", 80},     {"\x1b[C", 77},  {"\x1b[D", 75},
      {"\x1bOA", 72},    {"\x1b[H", 71},     {"\x1b[F", 79},  {"\x1b[1~", 71},
      {"\x1b[4~", 79},   {"\x1b[5~", 73},    {"\x1b[6~", 81}, {"\x1b[2~", 82},
      {"\x1b[3~", 83},   {"\x1bOP", 59},     {"\x1bOS", 62},  {"\x1b[15~", 63},
      {"\x1b[17~", 64},  {"\x1b[21~", 68},   {"\x1b[[A", 59}, {"\x1b[[E", 63},
      {"\x1b[1;5C", 77},                      // modifiers are ignored
      {"\x1b[3;2~", 83}, {"\x1b\x1b[A", 72},  // Alt too
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), Keys{Extended(c.scanCode)}) << c.bytes + 1;
  }
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
  ExpectDecoded({
      {"\x1b[24~y", false, {'y'}, "F12"},
      {"\x1b[200~n", false, {'n'}, "paste mark"},
      {"\x1b[<0;1;1My", false, {'y'}, "mouse report"},
      {"\x1bOyn", false, {'n'}, "y as the final byte of ESC O"},
  });
}

TEST(KeyDecoder, EscWithAKeyIsOneAltKeystrokeAsOnAPc) {
  ExpectDecoded({
      {"\x1b", false, {}, "an Esc waits for what may follow"},
      {"\x1b", true, {27}, "a lone Esc is Esc"},
      {"\x1by", false, {0x1500}, "Alt-Y, never a y"},
      {"\x1bY", false, {0x1500}, "Alt-Shift-Y"},
      {"\x1bn", false, {0x3100}, "Alt-N"},
      {"\x1bq\x1bm", false, {0x1000, 0x3200}, "the letter rows' ends"},
      {"\x1b"
       "2",
       false,
       {0x7900},
       "Alt-2: its scan code is a y"},
      {"\x1b-\x1b=", false, {0x8200, 0x8300}, "the digit row's end"},
      {"\x1b;\x1b/", false, {0x2700, 0x3500}, "punctuation"},
      {"\x1b ", false, {0x3920}, "Alt-Space keeps its blank"},
      {"\x1b\r", false, {0x1C00}, "Alt-Enter"},
      {"\x1b[", true, {0x1A00}, "Alt-["},
      {"\x1bO", true, {0x1800}, "Alt-O"},
      {"\x1b\x1b", true, {0x0100}, "Alt-Esc"},
      {"\x1b\x1by", false, {0x1500}, "Alt sent twice"},
      {"\x1b\x03", false, {3}, "a Ctrl key has no Alt form: it stays itself"},
      {"\x1b\xC3\xBC", false, {0x81}, "nor has a foreign character"},
  });
}

TEST(KeyDecoder, SequencesCutShortOrOverlongNeverLeakTheirBytes) {
  const std::string overlong = "\x1b[" + std::string(15, ';') + "y";
  ExpectDecoded({
      {"\x1b[[\x1b[y", false, {}, "an ESC inside a sequence starts anew"},
      {"\x1b[1\x1b[A", false, {Extended(72)}, "the new one is read"},
      {"\x1bO\x1b[B", false, {Extended(80)}, ""},
      {"\x1b[[\x1b\x1b", true, {0x0100}, ""},
      {overlong, false, {}, "swallowed to its final byte"},
      {"\x1b[" + std::string(40, '1') + "~y", false, {'y'}, "and no further"},
      {"\x1b[\xC3\xBCy", false, {}, "foreign bytes inside stay inside"},
      {"\x1b[1;", true, {}, "cut short by the wait: dropped"},
      {"\x1b[1\x03", false, {3}, "a Ctrl key ends it and still counts"},
  });
}

// Random sequences from what terminals send and from garbage: whatever
// their bytes, none of them is ever a key of its own, and a y typed after
// them is read as exactly one y.
TEST(KeyDecoder, NoByteInsideASequenceIsEverAnAnswer) {
  std::mt19937 random(20261216);
  const std::string finals = "yYnNA~[O";
  // What may stand between "ESC [" and the final byte, foreign bytes too.
  const std::string inner = "0123456789;?<=>: \x80\xC3";
  auto pick = [&](const std::string& from) {
    return from[random() % from.size()];
  };
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    const int pieces = 1 + static_cast<int>(random() % 6);
    for (int piece = 0; piece < pieces; ++piece) {
      switch (random() % 5) {
        case 0:  // Alt with a key
          bytes += std::string("\x1b") + pick("yYnN2-");
          break;
        case 1:  // Esc O or Esc [ [ with its final byte
          bytes += (random() % 2 ? "\x1bO" : "\x1b[[") +
                   std::string(1, pick(finals));
          break;
        case 2:  // cut short by the next ESC
          bytes += "\x1b[";
          for (size_t n = random() % 20; n > 0; --n) bytes += pick(inner);
          break;
        default: {  // a CSI sequence of any length, and its final byte
          bytes += "\x1b[";
          for (size_t n = random() % 30; n > 0; --n) bytes += pick(inner);
          bytes += pick(finals);
        }
      }
    }
    posix::KeyDecoder decoder;
    posix::KeyQueue keys;
    for (const char byte : bytes) {
      decoder.Feed(static_cast<uint8_t>(byte), keys);
    }
    decoder.Expire(keys);
    for (const uint16_t key : keys) {
      const uint8_t character = key & 0xFF;
      ASSERT_TRUE(character != 'y' && character != 'Y' && character != 'n' &&
                  character != 'N')
          << "from " << ::testing::PrintToString(bytes);
    }
    // A y typed next is one y, unless an unfinished terminal answer
    // (ESC [ ?) waits for its final byte: then it ends that answer unread.
    const size_t before = keys.size();
    decoder.Feed('y', keys);
    if (keys.size() == before) {
      EXPECT_NE(bytes.find("\x1b[?"), std::string::npos)
          << ::testing::PrintToString(bytes);
    } else {
      EXPECT_EQ(keys.back(), 'y') << ::testing::PrintToString(bytes);
    }
  }
}

TEST(KeyDecoder, Utf8BecomesCodePage437) {
  ExpectDecoded({
      {"\xC3\xBC", false, {0x81}, "ü"},
      {"\xE2\x95\x94", false, {0xC9}, "╔"},
      {"\xE2\x82\xAC", false, {}, "€: not in the code page"},
      {"\xC3y", false, {'y'}, "broken UTF-8"},
      {"\x80n", false, {'n'}, "a stray continuation byte"},
  });
}

TEST(AnswerLines, EachLineIsOneAnswerItsFirstKey) {
  struct Case {
    std::string input;
    Keys answers;
    const char* why;
  };
  const Case cases[] = {
      {"y\nn\ny\n", {'y', 'n', 'y'}, "line feeds answer nothing"},
      {"\n\r\n", {13, 13}, "an empty line is Enter"},
      {"yes please\nno\n", {'y', 'n'}, "the rest of a line is dropped"},
      {"\x1b[A\n\x1by\n", {Extended(72), 0x1500}, "keys as a terminal sends"},
      {"\xE2\x82\xAC\n", {13}, "a line without a key"},
      {std::string(100, 'x') + "\ny", {'x', 'y'}, "a long line; the last"},
      {"y\n" + std::string(LINE_MAX + 1, '\0') + "\nn\n",
       {'y'},
       "a line past LINE_MAX: the input holds no more answers"},
      {"", {}, "no input"},
  };
  for (const Case& c : cases) {
    posix::AnswerLines lines;
    posix::KeyQueue keys;
    for (const char byte : c.input)
      lines.Feed(static_cast<uint8_t>(byte), keys);
    lines.End(keys);
    EXPECT_EQ(Keys(keys.begin(), keys.end()), c.answers) << c.why;
  }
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
      // An Esc typed just before an answer arrives is the Esc key, not an
      // Alt prefix that vanishes with the answer.
      {"y\x1b\x1b[?1;2cn", {'y', 27, 'n'}},
      {"\x1b\x1b]11;rgb:0/0/0\a", {27}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.bytes + 1;
  }
  // An answer cut short waits for its rest: the wait for a lone Esc does
  // not turn its bytes into keys.
  posix::KeyDecoder decoder;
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

// What a terminal reports in a control string is consumed whole, whatever
// it holds, up to its terminator; the n after it is the one key.
TEST(KeyDecoder, ControlStringsAreConsumedWhole) {
  ExpectDecoded({
      // xterm's version (its y would have answered a question).
      {"\x1bP>|xyterm(1.2)\x1b\\n", false, {'n'}, "DCS"},
      {"\x90>|xyterm(1.2)\x9Cn", false, {'n'}, "DCS, 8-bit"},
      {"\xC2\x90>|xyterm(1.2)\xC2\x9Cn", false, {'n'}, "DCS, 8-bit in UTF-8"},
      {"\x1bXyes\x1b\\n", false, {'n'}, "SOS"},
      {"\x1b^yes\x1b\\n", false, {'n'}, "PM"},
      {"\x1b_yes\x1b\\n", false, {'n'}, "APC"},
      {"\x9Eyes\x9Cn", false, {'n'}, "PM, 8-bit"},
      {"\x9Dl y title\an", false, {'n'}, "OSC, 8-bit, ended by BEL"},
      {"\x1b]l y title\x1b\\n", false, {'n'}, "OSC"},
      // Whatever they hold: control codes, an ESC that starts nothing,
      // a BEL in a string that only ST ends, bytes of other forms' ends.
      {"\x1bP\r\ny\x03\x1b[A\x1by\ay\x9Cy\xC2\x9Cy\x1b\\n",
       false,
       {'n'},
       "DCS holding anything"},
      {"\x1b]2;\xE2\x9C\x9Cy\x1b[Ay\an", false, {'n'}, "OSC holding ST's byte"},
      {"\x90y\x1b\\n", false, {'n'}, "8-bit DCS, 7-bit ST"},
      // An ESC before the introducer was typed: it is the Esc key.
      {"\x1b\x1bPy\x1b\\n", false, {27, 'n'}, "Esc, then a DCS"},
      // The 8-bit CSI and SS3 are sequences as their 7-bit forms.
      {"\x9B?1;2cn", false, {'n'}, "CSI answer, 8-bit"},
      {"\x9B"
       "An",
       false,
       {Extended(72), 'n'},
       "Up, 8-bit"},
      {"\x8FPn", false, {Extended(59), 'n'}, "F1, 8-bit SS3"},
      {"\x85\x84n", false, {'n'}, "other 8-bit codes are nothing"},
  });
  // A string is no key however long it waits for its end.
  posix::KeyDecoder decoder;
  posix::KeyQueue keys;
  for (const char byte : std::string("\x1bP>|xy")) {
    decoder.Feed(static_cast<uint8_t>(byte), keys);
  }
  EXPECT_FALSE(decoder.HasPartialKey());
  decoder.Expire(keys);
  for (const char byte : std::string("term\x1b\\y")) {
    decoder.Feed(static_cast<uint8_t>(byte), keys);
  }
  EXPECT_EQ(Keys(keys.begin(), keys.end()), Keys{'y'});
}

// Random contents between every introducer and its terminator: nothing of
// them is ever a key.
TEST(KeyDecoder, NoByteOfAControlStringIsEverAKey) {
  std::mt19937 random(20261218);
  struct Form {
    std::string introducer;
    std::string terminator;
    std::string notTerminators;  // bytes that must not end it
  };
  const Form forms[] = {
      {"\x1bP", "\x1b\\", "\a\x9C\xC2"},  {"\x1b]", "\a", "\x9C\xC2"},
      {"\x1b_", "\x1b\\", "\a\x9C"},      {"\x90", "\x9C", "\a\xC2"},
      {"\xC2\x9F", "\xC2\x9C", "\a\x9C"}, {"\x9D", "\a", "\xC2"},
  };
  const std::string anything = "yYnN\r\n\x03\x1b[O;?0\x80\xC3\xBC";
  for (int round = 0; round < 3000; ++round) {
    const Form& form = forms[random() % std::size(forms)];
    std::string bytes = form.introducer;
    for (size_t n = random() % 40; n > 0; --n) {
      const std::string& from =
          random() % 4 == 0 ? form.notTerminators : anything;
      bytes += from[random() % from.size()];
    }
    // An ESC last would make the terminator's ESC its backslash's.
    if (bytes.back() == '\x1b' || bytes.back() == '\xC2') bytes += 'x';
    bytes += form.terminator + "n";
    EXPECT_EQ(Decode(bytes), Keys{'n'}) << ::testing::PrintToString(bytes);
  }
}
}  // namespace
