// Whether a host file name matches a DOS search pattern, on its real name,
// so that a short alias never widens what a search finds: data.bakery,
// notes.bak2 and file.bak~ have aliases ending in .BAK, but their real
// extensions are "bakery", "bak2" and "bak~".
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>
#include <vector>

namespace posix {
// The code the DOS side holds in place of an extension it cannot hold
// whole (longer than three characters, or with a character code page 437
// lacks): while it stands for one, a pattern whose extension part is this
// code alone matches the real extension asked for (see HostPattern), and
// the terminal shows that extension wherever the program writes the code
// as text (the program's own texts never hold it; names are written as
// paths). Otherwise it is the glyph it is, the black square.
constexpr uint8_t kExtensionStandIn = 0xFE;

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
  // pattern in code page 437. hostExtension, when not empty: the real
  // extension (UTF-8, any length) an extension part of kExtensionStandIn
  // stands for.
  explicit HostPattern(std::string_view pattern,
                       std::string_view hostExtension = {});
  bool Matches(std::string_view hostName) const;

 private:
  // One part of the pattern, folded to upper case once, as
  // FoldedCharacters folds a name.
  struct Part {
    std::vector<uint32_t> folded;
    bool any = false;  // begins with "*": matches every part
    // No wildcard and printable ASCII alone: only a part of the same
    // printable ASCII matches it, as no other character folds to one.
    bool asciiLiteral = false;
  };
  static Part ReadPart(std::string_view part);
  static Part ReadHostPart(std::string_view utf8);
  static void NoteWhatKind(Part& read);
  static bool PartMatches(const Part& pattern, std::string_view part);

  Part name_;
  Part extension_;
  bool hasExtension_ = false;
};
}  // namespace posix
