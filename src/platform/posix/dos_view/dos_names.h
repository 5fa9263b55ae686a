// How host names look in the DOS view. A name shows as it is on disk, in
// code page 437, when the view can carry it unambiguously; any other name
// gets a short alias NAME~N.EXT built from its letters. Shown names and
// aliases never meet: a name that looks like an alias is settled by the
// directory's name table, like the aliases themselves.
#pragma once

#include <stdint.h>

#include <string>
#include <string_view>

namespace posix {
// The name as code page 437 text, when every character is one the view
// shows and passes back unchanged: valid UTF-8, printable, no backslash
// (the DOS separator), no leading dot ("." and ".." lead up, and the walk
// passes such names over), and at most capacity characters. False
// otherwise, with shown unspecified.
bool ShowAsCodePage437(std::string_view hostName, size_t capacity,
                       std::string& shown);
// Whether ShowAsCodePage437 gives the name back byte for byte: printable
// ASCII that it shows. Most names are; telling them costs no conversion.
bool ShowsAsItself(std::string_view hostName, size_t capacity);
// ShowsAsItself and not LooksLikeAlias, told in one pass over the name:
// the question asked of every name a search shows.
bool ShowsAsItselfAndNoAlias(std::string_view hostName, size_t capacity);
// The host name a shown name stands for, when it is one that
// ShowAsCodePage437 gives (at most capacity characters); false otherwise.
bool HostNameOfShown(std::string_view shown, size_t capacity,
                     std::string& hostName);
// Whether a name has the form of an alias, in any letter case: at most 12
// ASCII characters and a "~" in them, or eight hexadecimal digits before
// an optional extension.
bool LooksLikeAlias(std::string_view name);

// The letters an alias is built from: upper case, DOS characters only
// (others become '_'), blanks and inner dots dropped.
struct AliasBasis {
  std::string name;       // at most 8 characters, never empty
  std::string extension;  // at most 3 characters
};
AliasBasis MakeAliasBasis(std::string_view hostName);
// NAME~N.EXT, the name cut so that it and ~N fit in 8 characters; a number
// of eight or more digits becomes eight hexadecimal digits instead, so an
// alias never passes 12 characters.
std::string FormatAlias(const AliasBasis& basis, uint32_t number);
}  // namespace posix
