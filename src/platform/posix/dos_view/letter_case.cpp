/*
 * Folds text to upper case by code page 437's rule, with FoldedCode as the single step under every
 * route. UpperCase treats each byte as a code; the UTF-8 routes read one character at a time with
 * ReadHostCharacter and fold it only when the code page has it. FoldedCharacters yields numbers to
 * compare, UpperCaseHostText yields text.
 */
#include "platform/posix/dos_view/letter_case.h"

#include "platform/shared/code_page_437.h"
#include "platform/shared/letter_case.h"

namespace posix {
namespace {
// Far above every code point: a byte that is not UTF-8.
constexpr uint32_t kStrayByte = 0x200000;
}  // namespace

uint32_t FoldedCode(uint8_t code) { return UpCaseChar(code); }

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    c = static_cast<char>(FoldedCode(static_cast<uint8_t>(c)));
  }
  return upper;
}

std::string UpperCaseHostText(std::string_view utf8) {
  std::string upper;
  for (size_t i = 0; i < utf8.size();) {
    const HostCharacter character = ReadHostCharacter(utf8, i);
    if (character.shown) {
      char bytes[4];
      const int length = CodePage437ToUtf8(
          static_cast<uint8_t>(FoldedCode(character.code)), bytes);
      upper.append(bytes, static_cast<size_t>(length));
    } else {
      upper.append(utf8.substr(i, character.length));
    }
    i += character.length;
  }
  return upper;
}

void FoldedCharacters(std::string_view utf8, std::vector<uint32_t>& folded) {
  folded.clear();
  for (size_t i = 0; i < utf8.size();) {
    const HostCharacter character = ReadHostCharacter(utf8, i);
    if (character.shown) {
      folded.push_back(FoldedCode(character.code));
    } else {
      // The offset keeps a stray byte apart from a real character of the same value: ã (U+00E3)
      // becomes 0x1E3, a lone byte E3 becomes 0x2001E3.
      folded.push_back(kBeyondCodePage437 + character.codePoint +
                       (character.utf8 ? 0 : kStrayByte));
    }
    i += character.length;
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
