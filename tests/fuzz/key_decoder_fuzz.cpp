// The key decoder never takes a byte of a terminal's answer for a key.
// Keys typed before and after an answer come out the same as with the
// answer left out, whatever the answer holds, and also when the wait for
// more bytes runs out in the middle of it (a late or slow answer). Not
// before its introducer is complete: until then a lone Esc is the Esc key
// and Esc [ is Alt-[, as no decoder can tell them from an answer's start.
// Arbitrary bytes before and after also check that no input crashes it;
// only the keys before hold nothing that opens an answer of their own ("]"
// and "?", the final bytes of the other control strings, the 8-bit codes
// and the UTF-8 lead byte of those), so that they leave none open.
#include <fuzzer/FuzzedDataProvider.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>
#include <string_view>

#include "platform/posix/terminal/key_decoder.h"

namespace {
enum class AnswerKind {
  kStringEndedByBell,
  kStringEndedByEscape,
  kQueryCsi,
  kDeviceString,        // DCS: ESC P ... ESC backslash
  kEightBitString,      // DCS as its 8-bit codes: 90h ... 9Ch
  kEightBitUtf8String,  // the same in UTF-8: C2 90 ... C2 9C
};
constexpr int kLastKind = static_cast<int>(AnswerKind::kEightBitUtf8String);

struct Stream {
  posix::KeyDecoder decoder;
  posix::KeyQueue keys;

  void Feed(const std::string& bytes) {
    for (const char byte : bytes)
      decoder.Feed(static_cast<uint8_t>(byte), keys);
  }
  // Nothing more came within the wait.
  void Expire() { decoder.Expire(keys); }
};

// Keys typed before the answer: bytes that cannot open an answer.
std::string KeysBefore(std::string bytes) {
  std::erase_if(bytes, [](char byte) {
    const auto code = static_cast<uint8_t>(byte);
    return std::string_view("]?PX^_").find(byte) != std::string_view::npos ||
           (code >= 0x80 && code <= 0x9F) || code == 0xC2;
  });
  return bytes;
}

// The bytes that mark an answer as one: ESC ], ESC [ ?, ESC P, 90h, C2 90.
size_t IntroducerLength(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::kQueryCsi:
      return 3;
    case AnswerKind::kEightBitString:
      return 1;
    default:
      return 2;
  }
}

// An answer as a terminal sends one, to the program's queries or to
// another program's: an OSC string (ESC ] ... BEL or ESC \), a CSI with
// "?" first (ESC [ ? ... c), a DCS in each of its forms.
std::string Answer(AnswerKind kind, const std::string& body) {
  if (kind == AnswerKind::kQueryCsi) {
    std::string answer = "\x1b[?";
    for (const char byte : body)  // parameter bytes only: 0x30 to 0x3F
      answer += static_cast<char>(0x30 | (byte & 0x0F));
    return answer + "c";
  }
  // Whatever the body holds but what would end it early: ESC (a backslash
  // may follow), BEL in an OSC, the 8-bit terminator in an 8-bit string
  // and its UTF-8 lead in one written in UTF-8.
  const char* opening = "\x1b]";
  const char* closing = "\x1b\\";
  std::string_view ending = "\x1b\a";
  switch (kind) {
    case AnswerKind::kStringEndedByBell:
      closing = "\a";
      break;
    case AnswerKind::kDeviceString:
      opening = "\x1bP";
      ending = "\x1b";
      break;
    case AnswerKind::kEightBitString:
      opening = "\x90";
      closing = "\x9C";
      ending = "\x1b\x9C";
      break;
    case AnswerKind::kEightBitUtf8String:
      opening = "\xC2\x90";
      closing = "\xC2\x9C";
      ending = "\x1b\xC2";
      break;
    default:
      break;
  }
  std::string answer = opening;
  for (const char byte : body) {
    if (ending.find(byte) == std::string_view::npos) answer += byte;
  }
  return answer + closing;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const auto kind =
      static_cast<AnswerKind>(input.ConsumeIntegralInRange(0, kLastKind));
  // 0: never; n: the wait runs out after every nth byte of the answer.
  const size_t expireEvery = input.ConsumeIntegralInRange<size_t>(0, 8);
  const std::string before = KeysBefore(input.ConsumeRandomLengthString(64));
  const std::string answer = Answer(kind, input.ConsumeRandomLengthString(64));
  const std::string after = input.ConsumeRemainingBytesAsString();

  Stream with;
  with.Feed(before);
  with.Expire();  // the answer comes after a pause: nothing is partial
  for (size_t i = 0; i < answer.size(); ++i) {
    with.Feed(answer.substr(i, 1));
    const size_t fed = i + 1;
    if (expireEvery != 0 && fed >= IntroducerLength(kind) &&
        fed % expireEvery == 0)
      with.Expire();
  }
  with.Feed(after);
  with.Expire();

  Stream without;
  without.Feed(before);
  without.Expire();
  without.Feed(after);
  without.Expire();

  if (with.keys != without.keys) abort();  // a byte of the answer was a key
  return 0;
}
