// One letter-case rule for every comparison of a name typed or asked for
// with a name on disk: code page 437's, as the program's DOS side folds
// its own text (A-Z, and the eight accented letters the code page has in
// both cases, such as é and É). Every other character is its own case.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace posix {
// A character a name folds to that code page 437 cannot show: it equals
// no code page 437 character (0 to 255), so no pattern character matches
// it, and each such character folds to a value of its own.
constexpr uint32_t kBeyondCodePage437 = 0x100;

// The name's characters, one per UTF-8 character, folded to upper case:
// a code page 437 character as its code, any other (or a byte that is not
// UTF-8) as kBeyondCodePage437 plus its code point (or byte).
void FoldedCharacters(std::string_view utf8, std::vector<uint32_t>& folded);
// A code page 437 code folded to upper case, as FoldedCharacters does.
uint32_t FoldedCode(uint8_t code);
// Whether two UTF-8 names are the same in any letter case.
bool SameNameInAnyCase(std::string_view a, std::string_view b);
// UTF-8 text with every character code page 437 has folded to upper case
// as FoldedCode folds it, and every other one (or byte) as it is.
std::string UpperCaseHostText(std::string_view utf8);
// text with every byte folded to upper case as FoldedCode folds it: for
// text of the DOS side (aliases, switches), where a byte is a character.
std::string UpperCase(std::string_view text);
}  // namespace posix
