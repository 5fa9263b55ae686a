// Host names and paths as the host has them, each rule once: which name
// is hidden, where a name's real extension begins, how a path below the
// drive's root is joined.
#pragma once

#include <string>
#include <string_view>

namespace posix {
// Hidden: the name begins with a dot.
bool IsHiddenName(std::string_view name);

// A name cut at its last dot: the real extension is what follows that dot
// (archive.tar.bak has bak, data.bakery has bakery); a name without a dot
// has none.
struct NameParts {
  std::string_view stem;  // before the last dot; the whole name without one
  std::string_view extension;
  bool hasExtension = false;
};
NameParts SplitAtLastDot(std::string_view name);

// The path of name in the directory at directory ("" for the drive's root):
// the two joined by one "/", none where either is empty.
std::string JoinedHostPath(std::string_view directory, std::string_view name);
// The same, written into path, whose room a caller that joins often keeps.
void JoinHostPathInto(std::string& path, std::string_view directory,
                      std::string_view name);
// path becomes the path of name in the directory at path.
void AppendHostName(std::string& path, std::string_view name);
}  // namespace posix
