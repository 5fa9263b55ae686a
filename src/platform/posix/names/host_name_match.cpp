#include "platform/posix/names/host_name_match.h"

#include <stdint.h>

#include <vector>

#include "platform/shared/code_page_437.h"
#include "platform/shared/letter_case.h"

namespace posix {
namespace {
// A host character that code page 437 cannot show: it matches only "?" or
// "*", never a character of the pattern.
constexpr uint16_t kUnshowable = 0x100;

// The host name as code page 437 characters, one per UTF-8 character; a
// byte that is not UTF-8 counts as one unshowable character.
void Characters(std::string_view utf8, std::vector<uint16_t>& characters) {
  characters.clear();
  for (size_t i = 0; i < utf8.size();) {
    uint32_t unicode = 0;
    const size_t length = DecodeUtf8(utf8, i, unicode);
    uint8_t code = 0;
    const bool shown =
        length != 0 && HostCharacterToCodePage437(unicode, &code);
    characters.push_back(shown ? UpCaseChar(code) : kUnshowable);
    i += length != 0 ? length : 1;
  }
}

// One part of a DOS pattern against one part of a host name. A part that
// begins with "*" matches anything, so the name is not even decoded.
bool PartMatches(std::string_view pattern, std::string_view part) {
  if (!pattern.empty() && pattern[0] == '*') return true;
  // Kept between calls: every name of every listing passes through here.
  static thread_local std::vector<uint16_t> name;
  Characters(part, name);
  size_t at = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const uint8_t wanted = static_cast<uint8_t>(pattern[i]);
    if (wanted == '*') return true;
    if (wanted == '?') {
      if (at < name.size())
        ++at;  // at the end of the part, "?" matches nothing
      continue;
    }
    if (at == name.size() || name[at] != UpCaseChar(wanted)) return false;
    ++at;
  }
  return at == name.size();
}
}  // namespace

bool HostNameMatches(std::string_view pattern, std::string_view hostName) {
  const size_t patternDot = pattern.find('.');
  const std::string_view namePart = pattern.substr(0, patternDot);
  const std::string_view extensionPart = patternDot == std::string_view::npos
                                             ? std::string_view()
                                             : pattern.substr(patternDot + 1);
  // Only "." itself stands for a dot: no other character, and no byte of
  // a longer UTF-8 form, is one.
  const size_t dot = hostName.rfind('.');
  if (extensionPart.empty()) {
    return dot == std::string_view::npos && PartMatches(namePart, hostName);
  }
  // A name without a dot has an empty extension.
  if (dot == std::string_view::npos) {
    return PartMatches(namePart, hostName) &&
           PartMatches(extensionPart, std::string_view());
  }
  return PartMatches(namePart, hostName.substr(0, dot)) &&
         PartMatches(extensionPart, hostName.substr(dot + 1));
}
}  // namespace posix
