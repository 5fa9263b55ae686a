// One read of a host directory: its entries' names and types, in the
// directory's own order, without "." and "..".
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace posix {
struct DirectoryListing {
  std::vector<std::string> names;
  std::vector<uint8_t> types;  // d_type: DT_REG, DT_DIR, ... or DT_UNKNOWN
  // The inode number the directory lists "." with, 0 when it lists none:
  // it tells which directory was read without a status of its own.
  uint64_t selfInode = 0;
  // Entries this program removed since the read, by position (empty while
  // it removed none): every search holding the listing passes them over.
  // Bytes, not bits: every entry a search passes asks, and a byte is read
  // (and the marks made) without the bit arithmetic.
  std::vector<uint8_t> removed;

  bool IsRemoved(size_t index) const {
    return index < removed.size() && removed[index] != 0;
  }
  // Marks the entry named hostName removed; false when the listing has no
  // such entry. hint: where it most likely stands (the entry a search
  // showed last).
  bool MarkRemoved(const std::string& hostName, size_t hint);
};

// Reads dirFd from where it stands (a freshly opened directory: from its
// start). False with errno set when the directory cannot be read.
bool ReadDirectory(int dirFd, DirectoryListing& listing);
}  // namespace posix
