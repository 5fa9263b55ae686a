// A DOS path as the program hands it over: an optional drive, directories
// separated by backslashes, and a last part (a file name or a pattern).
// Names are taken as they are, in code page 437: the DOS name space says
// which host entry each stands for.
#pragma once

#include <string_view>
#include <vector>

namespace posix {
// Parts of the path text, which must outlive it.
struct DosPath {
  std::vector<std::string_view> directories;  // names, or "." and ".."
  std::string_view last;  // as given; may be empty or hold wildcards
};

// False for a drive other than C: or an empty directory name.
bool ParseDosPath(const char* path, DosPath& parsed);
}  // namespace posix
