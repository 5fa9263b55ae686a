// One read of a host directory: its entries' names and types, in the
// directory's own order, without "." and "..".
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/posix/files/host_facts.h"

namespace posix {
struct DirectoryListing {
  std::vector<std::string> names;
  std::vector<uint8_t> types;    // d_type: DT_REG, DT_DIR, ... or DT_UNKNOWN
  std::vector<uint64_t> inodes;  // d_ino: the inode number each was listed by
  // The clock (fine-grained) right before the read began: every entry
  // listed was born no later.
  Timestamp readAt;
  // Whether the numbers listed are the file system's own, as a status
  // gives them: false once the directory lists "." by another number than
  // its status gives it (as some FUSE and overlay file systems do).
  bool ownInodes = true;
  // The inode number the directory lists "." with, 0 when it lists none:
  // it tells which directory was read without a status of its own.
  uint64_t selfInode = 0;
  // Entries this program removed since the read, by position (empty while
  // it removed none): every search holding the listing passes them over.
  // Bytes, not bits: every entry a search passes asks, and a byte is read
  // (and the marks made) without the bit arithmetic.
  std::vector<uint8_t> removed;
  // Files examined ahead of the walk right after the read (listings_ahead.h),
  // by index, in order: each as a search would have examined it then.
  std::vector<std::pair<uint32_t, HostFacts>> examinedAhead;

  // The facts of the entry at index examined ahead; null when it was not.
  const HostFacts* ExaminedAhead(size_t index) const;
  bool IsRemoved(size_t index) const {
    return index < removed.size() && removed[index] != 0;
  }
  // Marks the entry named hostName removed; false when the listing has no
  // such entry. hint: where it most likely stands (the entry a search
  // showed last).
  bool MarkRemoved(const std::string& hostName, size_t hint);
};

// Notes whether the listing's numbers are the file system's own, as far
// as the number it gives "." tells (a listing without "." is taken at its
// word).
void NoteWhoseInodes(DirectoryListing& listing, const HostFacts& directory);

// Reads dirFd from where it stands (a freshly opened directory: from its
// start). False with errno set when the directory cannot be read.
bool ReadDirectory(int dirFd, DirectoryListing& listing);
}  // namespace posix
