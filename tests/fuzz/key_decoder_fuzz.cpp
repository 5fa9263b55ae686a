// The key decoder never takes a byte of a terminal's answer for a key.
// Keys typed before and after an answer come out the same as with the
// answer left out, whatever the answer holds, and also when the wait for
// more bytes runs out in the middle of it (a late or slow answer). Not
// before its introducer is complete: until then a lone Esc is the Esc key
// and Esc [ is Alt-[, as no decoder can tell them from an answer's start.
// Arbitrary bytes before and after also check that no input crashes it;
// only the keys before hold no "]" or "?", so that they leave no answer of
// their own open (an answer's start would end it).
#include <fuzzer/FuzzedDataProvider.h>
#include <stdint.h>
#include <stdlib.h>

#include <string>

#include "platform/posix/terminal/key_decoder.h"

namespace {
enum class AnswerKind { kStringEndedByBell, kStringEndedByEscape, kQueryCsi };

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
  std::erase_if(bytes, [](char byte) { return byte == ']' || byte == '?'; });
  return bytes;
}

// The bytes that mark an answer as one: ESC ] and ESC [ ?.
size_t IntroducerLength(AnswerKind kind) {
  return kind == AnswerKind::kQueryCsi ? 3 : 2;
}

// An answer as a terminal sends one to the program's queries: an OSC
// string (ESC ] ... BEL or ESC \) or a CSI with "?" first (ESC [ ? ... c).
std::string Answer(AnswerKind kind, const std::string& body) {
  std::string answer = "\x1b";
  if (kind == AnswerKind::kQueryCsi) {
    answer += "[?";
    for (const char byte : body)  // parameter bytes only: 0x30 to 0x3F
      answer += static_cast<char>(0x30 | (byte & 0x0F));
    return answer + "c";
  }
  // No control byte but its end: a terminal sends none inside, and one
  // there is a key typed meanwhile (Ctrl-C must get through), which ends
  // the answer and counts.
  answer += ']';
  for (const char byte : body) {
    if (static_cast<uint8_t>(byte) >= 0x20) answer += byte;
  }
  return kind == AnswerKind::kStringEndedByBell ? answer + "\a"
                                                : answer + "\x1b\\";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  const auto kind = static_cast<AnswerKind>(input.ConsumeIntegralInRange(0, 2));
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
