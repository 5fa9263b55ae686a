/*
 * Turns names into one number per character, so that comparing the numbers ignores case.
 * Characters in code page 437 become their folded code; others keep their code point, offset by
 * kBeyondCodePage437, and so must match exactly.
 */
#include "platform/posix/names/name_case.h"

#include "platform/shared/code_page_437.h"
#include "platform/shared/letter_case.h"

namespace posix {
namespace {
// Far above every code point: a byte that is not UTF-8.
constexpr uint32_t kStrayByte = 0x200000;
}  // namespace

uint32_t FoldedCode(uint8_t code) { return UpCaseChar(code); }

void FoldedCharacters(std::string_view utf8, std::vector<uint32_t>& folded) {
  folded.clear();
  for (size_t i = 0; i < utf8.size();) {
    uint32_t codePoint = 0;
    const size_t length = DecodeUtf8(utf8, i, codePoint);
    uint8_t code = 0;
    if (length == 0) {
      // Stray byte 0xFF gives kBeyondCodePage437 + 0x2000FF, so names differing only in such bytes
      // stay different.
      folded.push_back(kBeyondCodePage437 + kStrayByte +
                       static_cast<uint8_t>(utf8[i]));
    } else if (HostCharacterToCodePage437(codePoint, &code)) {
      folded.push_back(FoldedCode(code));
    } else {
      folded.push_back(kBeyondCodePage437 + codePoint);
    }
    // A stray byte has length 0; stepping over it alone keeps the loop moving.
    i += length != 0 ? length : 1;
  }
}

bool SameNameInAnyCase(std::string_view a, std::string_view b) {
  std::vector<uint32_t> foldedA;
  std::vector<uint32_t> foldedB;
  FoldedCharacters(a, foldedA);
  FoldedCharacters(b, foldedB);
  return foldedA == foldedB;
}
}  // namespace posix
