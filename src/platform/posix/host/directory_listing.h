// One read of a host directory: its entries' names and types, in the
// directory's own order, without "." and "..".
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace posix {
struct DirectoryListing {
  std::vector<std::string> names;
  std::vector<uint8_t> types;  // d_type: DT_REG, DT_DIR, ... or DT_UNKNOWN
};

// Reads dirFd from where it stands (a freshly opened directory: from its
// start). False with errno set when the directory cannot be read.
bool ReadDirectory(int dirFd, DirectoryListing& listing);
}  // namespace posix
