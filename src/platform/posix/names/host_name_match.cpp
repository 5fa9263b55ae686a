#include "platform/posix/names/host_name_match.h"

#include <stdint.h>

#include <vector>

#include "platform/posix/names/name_case.h"

namespace posix {
namespace {
// One part of a DOS pattern against one part of a host name. A part that
// begins with "*" matches anything, so the name is not even decoded.
bool PartMatches(std::string_view pattern, std::string_view part) {
  if (!pattern.empty() && pattern[0] == '*') return true;
  // Kept between calls: every name of every listing passes through here.
  static thread_local std::vector<uint32_t> name;
  FoldedCharacters(part, name);
  size_t at = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const uint8_t wanted = static_cast<uint8_t>(pattern[i]);
    if (wanted == '*') return true;
    if (wanted == '?') {
      if (at < name.size())
        ++at;  // at the end of the part, "?" matches nothing
      continue;
    }
    if (at == name.size() || name[at] != FoldedCode(wanted)) return false;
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
