#include "platform/posix/dos_view/name_match.h"

#include <stdint.h>

#include <vector>

#include "platform/posix/dos_view/letter_case.h"
#include "platform/posix/files/host_name.h"

namespace posix {
namespace {
// Whether pattern (one part of a DOS pattern, folded) matches the folded
// characters of a part of a host name.
bool FoldedPartMatches(std::string_view pattern,
                       const std::vector<uint32_t>& name) {
  size_t at = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const uint8_t wanted = static_cast<uint8_t>(pattern[i]);
    if (wanted == '*') return true;
    if (wanted == '?') {
      if (at < name.size())
        ++at;  // at the end of the part, "?" matches nothing
      continue;
    }
    if (at == name.size() || name[at] != wanted) return false;
    ++at;
  }
  return at == name.size();
}

bool IsPrintableAscii(std::string_view part) {
  for (const char c : part) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// A part whose bytes fold to an ASCII literal's: a byte that is not
// printable ASCII (a byte of a longer UTF-8 form among them) never folds to
// one, so the bytes are compared as they are, undecoded.
bool AsciiLiteralMatches(const std::string& folded, std::string_view part) {
  if (part.size() != folded.size()) return false;
  for (size_t i = 0; i < part.size(); ++i) {
    if (FoldedCode(static_cast<uint8_t>(part[i])) !=
        static_cast<uint8_t>(folded[i])) {
      return false;
    }
  }
  return true;
}
}  // namespace

HostPattern::Part HostPattern::ReadPart(std::string_view part) {
  Part read;
  for (const char c : part) {
    // A pattern character folds to a code page 437 code, which is below
    // 256: every folded code fits a byte.
    read.folded.push_back(
        static_cast<char>(FoldedCode(static_cast<uint8_t>(c))));
  }
  read.any = !part.empty() && part[0] == '*';
  read.asciiLiteral = part.find_first_of("*?") == std::string_view::npos &&
                      IsPrintableAscii(part);
  return read;
}

HostPattern::HostPattern(std::string_view pattern) {
  const size_t dot = pattern.find('.');
  name_ = ReadPart(pattern.substr(0, dot));
  hasExtension_ = dot != std::string_view::npos && dot + 1 < pattern.size();
  if (hasExtension_) extension_ = ReadPart(pattern.substr(dot + 1));
}

// One part of the pattern against one part of a host name. A part that
// begins with "*" matches anything, so the name is not even decoded.
bool HostPattern::PartMatches(const Part& pattern, std::string_view part) {
  if (pattern.any) return true;
  if (pattern.asciiLiteral) return AsciiLiteralMatches(pattern.folded, part);
  std::vector<uint32_t> name;
  FoldedCharacters(part, name);
  return FoldedPartMatches(pattern.folded, name);
}

bool HostPattern::Matches(std::string_view hostName) const {
  // Only "." itself stands for a dot: no other character, and no byte of a
  // longer UTF-8 form, is one. A name without a dot has no extension.
  const NameParts parts = SplitAtLastDot(hostName);
  if (!hasExtension_) {
    return !parts.hasExtension && PartMatches(name_, hostName);
  }
  return PartMatches(name_, parts.stem) &&
         PartMatches(extension_, parts.extension);
}
}  // namespace posix
