#include "platform/posix/dos_view/name_match.h"

#include <stdint.h>

#include <vector>

#include "platform/posix/dos_view/letter_case.h"

namespace posix {
namespace {
// Whether pattern (one part of a DOS pattern, folded) matches a part of a
// host name of length characters, whose folded character at i is
// codeAt(i).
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
    if (at == length || codeAt(at) != wanted) return false;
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
  read.literal = part.find_first_of("*?") == std::string_view::npos;
  read.asciiLiteral = read.literal && IsPrintableAscii(part);
  return read;
}

HostPattern::HostPattern(std::string_view pattern) {
  const size_t dot = pattern.find('.');
  name_ = ReadPart(pattern.substr(0, dot));
  hasExtension_ = dot != std::string_view::npos && dot + 1 < pattern.size();
  if (hasExtension_) extension_ = ReadPart(pattern.substr(dot + 1));
  shape_ = ShapeOfParts();
}

HostPattern::Shape HostPattern::ShapeOfParts() const {
  if (!name_.any) return Shape::kParts;
  if (!hasExtension_) return Shape::kNoDot;
  if (extension_.any) return Shape::kEveryName;
  // An extension with a dot of its own ("*.B.K") never matches what
  // follows a name's last dot: the parts decide.
  if (extension_.asciiLiteral &&
      extension_.folded.find('.') == std::string::npos) {
    return Shape::kAsciiExtension;
  }
  return Shape::kParts;
}

// One part of the pattern against one part of a host name. A part that
// begins with "*" matches anything, so the name is not even decoded.
bool HostPattern::PartMatches(const Part& pattern, std::string_view part) {
  if (pattern.any) return true;
  if (pattern.asciiLiteral) return AsciiLiteralMatches(pattern.folded, part);
  if (IsPrintableAscii(part)) {
    // One byte is one character, and code page 437 folds ASCII as a-z
    // alone: a literal part has its own length and is compared in place.
    const std::string& folded = pattern.folded;
    if (pattern.literal) return AsciiLiteralMatches(folded, part);
    return FoldedPartMatches(folded, part.size(), [part](size_t i) {
      return static_cast<uint8_t>(::UpperAscii(part[i]));
    });
  }
  // Kept between calls: every name of every listing may pass through here.
  static thread_local std::vector<uint32_t> name;
  FoldedCharacters(part, name);
  return FoldedPartMatches(pattern.folded, name.size(),
                           [](size_t i) { return name[i]; });
}

bool HostPattern::MatchesPartByPart(std::string_view hostName) const {
  // Only "." itself stands for a dot: no other character, and no byte of
  // a longer UTF-8 form, is one.
  // Names are short: a loop finds the last dot sooner than a call would.
  size_t dot = hostName.size();
  while (dot > 0 && hostName[dot - 1] != '.') --dot;
  if (!hasExtension_) {
    return dot == 0 && PartMatches(name_, hostName);
  }
  // A name without a dot has an empty extension.
  if (dot == 0) {
    return PartMatches(name_, hostName) &&
           PartMatches(extension_, std::string_view());
  }
  --dot;  // at the dot itself
  return PartMatches(name_, hostName.substr(0, dot)) &&
         PartMatches(extension_, hostName.substr(dot + 1));
}

bool HostNameMatches(std::string_view pattern, std::string_view hostName) {
  return HostPattern(pattern).Matches(hostName);
}
}  // namespace posix
