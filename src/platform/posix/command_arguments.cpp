#include "platform/posix/command_arguments.h"

#include "platform/code_page_437.h"
#include "platform/command_tail.h"
#include "platform/dos_services.h"

namespace posix {
namespace {
constexpr uint8_t kInvertedQuestionMark = 0xA8;

std::string keptTail;

// The length of the UTF-8 sequence a lead byte starts, 0 if it starts none.
int SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

void AppendAsCp437(const std::string& utf8, std::string& tail) {
  for (size_t i = 0; i < utf8.size();) {
    const uint8_t lead = static_cast<uint8_t>(utf8[i]);
    const int length = SequenceLength(lead);
    bool valid = length > 0 && i + length <= utf8.size();
    uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; valid && k < length; ++k) {
      const uint8_t next = static_cast<uint8_t>(utf8[i + k]);
      valid = (next & 0xC0) == 0x80;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    uint8_t code = 0;
    // Only a real character counts: an overlong or symbol form of a
    // control code would otherwise split or join words.
    const bool mapped = valid && UnicodeToCodePage437(codePoint, &code) &&
                        (length == 1 || code >= 0x80);
    tail.push_back(static_cast<char>(mapped ? code : kInvertedQuestionMark));
    i += valid ? static_cast<size_t>(length) : 1;
  }
}
}  // namespace

std::string CommandTailFrom(int argc, const char* const* argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail.push_back(' ');
    AppendAsCp437(argv[i], tail);
  }
  if (tail.size() > kCommandTailCapacity) tail.resize(kCommandTailCapacity);
  return tail;
}

void KeepCommandTail(int argc, const char* const* argv) {
  keptTail = CommandTailFrom(argc, argv);
}
}  // namespace posix

uint8_t ReadCommandTail(const uint8_t** text) {
  *text = reinterpret_cast<const uint8_t*>(posix::keptTail.data());
  return static_cast<uint8_t>(posix::keptTail.size());
}
