#include "platform/posix/dos_view/name_match.h"

#include <stdint.h>

#include <vector>

#include "platform/posix/dos_view/letter_case.h"
#include "platform/posix/files/host_name.h"

namespace posix {
namespace {
// Whether pattern (one part of a DOS pattern, folded) matches the folded
// characters of a part of a host name.
bool FoldedPartMatches(const std::vector<uint32_t>& pattern,
                       const std::vector<uint32_t>& name) {
  size_t at = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const uint32_t wanted = pattern[i];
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

bool IsPrintableAscii(const std::vector<uint32_t>& folded) {
  for (const uint32_t c : folded) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// A part whose bytes fold to an ASCII literal's: a byte that is not
// printable ASCII (a byte of a longer UTF-8 form among them) never folds to
// one, so the bytes are compared as they are, undecoded.
bool AsciiLiteralMatches(const std::vector<uint32_t>& folded,
                         std::string_view part) {
  if (part.size() != folded.size()) return false;
  for (size_t i = 0; i < part.size(); ++i) {
    if (FoldedCode(static_cast<uint8_t>(part[i])) != folded[i]) return false;
  }
  return true;
}
}  // namespace

void HostPattern::NoteWhatKind(Part& read) {
  bool wildcards = false;
  for (const uint32_t c : read.folded) wildcards |= c == '*' || c == '?';
  read.any = !read.folded.empty() && read.folded[0] == '*';
  read.asciiLiteral = !wildcards && IsPrintableAscii(read.folded);
}

HostPattern::Part HostPattern::ReadPart(std::string_view part) {
  Part read;
  for (const char c : part) {
    read.folded.push_back(FoldedCode(static_cast<uint8_t>(c)));
  }
  NoteWhatKind(read);
  return read;
}

// A part typed on the host: its characters folded as a name's are, so
// that one beyond code page 437 matches only itself.
HostPattern::Part HostPattern::ReadHostPart(std::string_view utf8) {
  Part read;
  FoldedCharacters(utf8, read.folded);
  NoteWhatKind(read);
  return read;
}

HostPattern::HostPattern(std::string_view pattern,
                         std::string_view hostExtension) {
  const size_t dot = pattern.find('.');
  name_ = ReadPart(pattern.substr(0, dot));
  hasExtension_ = dot != std::string_view::npos && dot + 1 < pattern.size();
  if (!hasExtension_) return;
  const std::string_view extension = pattern.substr(dot + 1);
  const bool standIn = !hostExtension.empty() && extension.size() == 1 &&
                       static_cast<uint8_t>(extension[0]) == kExtensionStandIn;
  extension_ = standIn ? ReadHostPart(hostExtension) : ReadPart(extension);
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
