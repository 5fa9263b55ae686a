// Whether a host file name matches a DOS search pattern on its real name,
// so that a short alias never widens what a search finds: data.bakery,
// notes.bak2 and file.bak~ have aliases ending in .BAK, but their real
// extensions are "bakery", "bak2" and "bak~".
#pragma once

#include <string>
#include <string_view>

#include "platform/shared/ascii_case.h"

namespace posix {
// The pattern's name part is matched against the host name up to its last
// dot and its extension part against what follows that dot, both in any
// letter case and at any length. DOS's wildcards keep their meaning within
// a part: "?" matches any one character, or none at the end of its part,
// and "*" the rest of its part. A pattern whose extension part is empty
// ("*." or "*") matches only names without any dot.
bool HostNameMatches(std::string_view pattern, std::string_view hostName);

// A pattern read once and matched against every name of a listing, as
// HostNameMatches matches it.
class HostPattern {
 public:
  HostPattern() = default;
  explicit HostPattern(std::string_view pattern);
  // The patterns a walk uses on every name ("*.BAK", "*.") are matched in
  // place; any other is matched part by part.
  bool Matches(std::string_view hostName) const {
    switch (shape_) {
      case Shape::kEveryName:
        return true;
      case Shape::kNoDot:
        return !HasDot(hostName);
      case Shape::kAsciiExtension:
        return HasAsciiExtension(hostName);
      case Shape::kParts:
        break;
    }
    return MatchesPartByPart(hostName);
  }

 private:
  enum class Shape {
    kParts,           // matched part by part
    kEveryName,       // "*.*"
    kNoDot,           // "*." or "*": names without a dot
    kAsciiExtension,  // "*.BAK": any name, an extension of printable ASCII
  };
  // One part of the pattern, folded to upper case once.
  struct Part {
    std::string folded;
    bool any = false;      // begins with "*": matches every part
    bool literal = false;  // no wildcard: matches only its own length
    // No wildcard and printable ASCII alone: only a part of the same
    // printable ASCII matches it, as no other character folds to one.
    bool asciiLiteral = false;
  };
  static Part ReadPart(std::string_view part);
  static bool PartMatches(const Part& pattern, std::string_view part);
  // A code page 437 character that is not printable ASCII (a letter with
  // an accent, a glyph, a character beyond the code page) never folds to
  // printable ASCII: an ASCII literal is compared byte by byte, whatever
  // the part holds.
  static bool AsciiLiteralMatches(const std::string& folded,
                                  std::string_view part) {
    if (part.size() != folded.size()) return false;
    for (size_t i = 0; i < part.size(); ++i) {
      if (::UpperAscii(part[i]) != folded[i]) return false;
    }
    return true;
  }

  static bool HasDot(std::string_view hostName) {
    // Names are short, and a dot is mostly near the end: a loop from there
    // finds one sooner than a call would.
    for (size_t at = hostName.size(); at > 0; --at) {
      if (hostName[at - 1] == '.') return true;
    }
    return false;
  }
  // The name's last dot comes right before the extension's length of
  // characters, and these are the extension's in any case.
  bool HasAsciiExtension(std::string_view hostName) const {
    const std::string& folded = extension_.folded;
    if (hostName.size() <= folded.size()) return false;
    const size_t at = hostName.size() - folded.size();
    return hostName[at - 1] == '.' &&
           AsciiLiteralMatches(folded, hostName.substr(at));
  }
  bool MatchesPartByPart(std::string_view hostName) const;
  Shape ShapeOfParts() const;

  Part name_;
  Part extension_;
  bool hasExtension_ = false;
  Shape shape_ = Shape::kParts;
};
}  // namespace posix
