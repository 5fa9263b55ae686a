// A DOS path as the program hands it over: an optional drive, directories
// separated by backslashes, and a last part (a file name or a pattern).
#pragma once

#include <string>
#include <vector>

namespace posix {
struct DosPath {
  // Upper-case DOS names, or "." and "..".
  std::vector<std::string> directories;
  std::string last;  // as given; may be empty or hold wildcards
};

// False for a drive other than C:, an empty directory name, or a directory
// name that cannot be a DOS name (wildcards, several dots).
bool ParseDosPath(const char* path, DosPath& parsed);
}  // namespace posix
