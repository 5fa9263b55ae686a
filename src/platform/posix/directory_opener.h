// Opens a directory of drive C: from the drive's root, one level at a
// time, each with O_NOFOLLOW: a directory swapped for a symbolic link, or a
// mount point, ends the path instead of leading out of the drive.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/posix/host_drive.h"

namespace posix {
class OpenDirectory {
 public:
  OpenDirectory() = default;
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  ~OpenDirectory();

  int fd() const { return fd_; }
  const DirectoryId& id() const { return id_; }
  bool isRoot() const { return isRoot_; }
  // Hands the descriptor over to the caller, who closes it.
  int Release();

 private:
  friend uint16_t OpenDosDirectory(const std::vector<std::string>&,
                                   OpenDirectory&);
  int fd_ = -1;
  DirectoryId id_;
  bool isRoot_ = true;
};

// directories: upper-case DOS names, "." and "..". Result 0, or 3 (path not
// found) when a level does not exist, is no directory of the drive, or is
// ".." at the root.
uint16_t OpenDosDirectory(const std::vector<std::string>& directories,
                          OpenDirectory& opened);
}  // namespace posix
