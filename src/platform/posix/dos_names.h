// DOS names for host names. A host name that is a valid 8.3 name shows as
// itself in upper case; any other gets a short alias NAME~N.EXT built from
// its letters.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

namespace posix {
// At most 8 name characters, optionally a dot and 1 to 3 extension
// characters, every one allowed in DOS names; case does not matter.
bool IsValidShortName(std::string_view hostName);
std::string UpperAscii(std::string_view text);

// The letters an alias is built from: upper case, DOS characters only
// (others become '_'), blanks and inner dots dropped.
struct AliasBasis {
  std::string name;       // at most 8 characters, never empty
  std::string extension;  // at most 3 characters
};
AliasBasis MakeAliasBasis(std::string_view hostName);
// NAME~N.EXT: the name cut so that it and ~N fit in 8 characters.
std::string FormatAlias(const AliasBasis& basis, uint32_t number);

// Adds a dot and the extension, when there is one.
void AppendExtension(std::string& name, std::string_view extension);

// The DOS name a path component stands for: upper case. False for an
// empty name, several dots, wildcards, or a name longer than 8.3, which
// is never cut to fit.
bool ShortNameFromTyped(std::string_view typed, std::string& dosName);
}  // namespace posix
