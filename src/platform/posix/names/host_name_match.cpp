#include "platform/posix/names/host_name_match.h"

#include <stdint.h>

#include <vector>

#include "platform/posix/names/name_case.h"

namespace posix {
namespace {
// Whether pattern (one part of a DOS pattern) matches a part of a host
// name of length characters, whose folded character at i is codeAt(i).
template <typename CodeAt>
bool FoldedPartMatches(std::string_view pattern, size_t length, CodeAt codeAt) {
  size_t at = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const uint8_t wanted = static_cast<uint8_t>(pattern[i]);
    if (wanted == '*') return true;
    if (wanted == '?') {
      if (at < length) ++at;  // at the end of the part, "?" matches nothing
      continue;
    }
    if (at == length || codeAt(at) != FoldedCode(wanted)) return false;
    ++at;
  }
  return at == length;
}

// Printable ASCII is its own code page 437 character: a part of nothing
// else (nearly every extension) is folded byte by byte, not decoded.
bool IsPrintableAscii(std::string_view part) {
  for (const char c : part) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// One part of a DOS pattern against one part of a host name. A part that
// begins with "*" matches anything, so the name is not even decoded.
bool PartMatches(std::string_view pattern, std::string_view part) {
  if (!pattern.empty() && pattern[0] == '*') return true;
  if (IsPrintableAscii(part)) {
    return FoldedPartMatches(pattern, part.size(), [part](size_t i) {
      return FoldedCode(static_cast<uint8_t>(part[i]));
    });
  }
  // Kept between calls: every name of every listing may pass through here.
  static thread_local std::vector<uint32_t> name;
  FoldedCharacters(part, name);
  return FoldedPartMatches(pattern, name.size(),
                           [](size_t i) { return name[i]; });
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
