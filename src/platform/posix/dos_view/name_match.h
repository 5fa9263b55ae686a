// Whether a host file name matches a DOS search pattern, on its real name,
// so that a short alias never widens what a search finds: data.bakery,
// notes.bak2 and file.bak~ have aliases ending in .BAK, but their real
// extensions are "bakery", "bak2" and "bak~".
#pragma once

#include <string>
#include <string_view>

namespace posix {
// A pattern read once and matched against every name of a listing. Its
// name part is matched against the host name up to the name's last dot
// and its extension part against what follows that dot (the real
// extension), both in any letter case and at any length. DOS's wildcards
// keep their meaning within a part: "?" matches any one character, or
// none at the end of its part, and "*" the rest of its part. A pattern
// whose extension part is empty ("*." or "*") matches only names without
// any dot.
class HostPattern {
 public:
  HostPattern() = default;
  explicit HostPattern(std::string_view pattern);
  bool Matches(std::string_view hostName) const;

 private:
  // One part of the pattern, folded to upper case once.
  struct Part {
    std::string folded;
    bool any = false;  // begins with "*": matches every part
    // No wildcard and printable ASCII alone: only a part of the same
    // printable ASCII matches it, as no other character folds to one.
    bool asciiLiteral = false;
  };
  static Part ReadPart(std::string_view part);
  static bool PartMatches(const Part& pattern, std::string_view part);

  Part name_;
  Part extension_;
  bool hasExtension_ = false;
};
}  // namespace posix
