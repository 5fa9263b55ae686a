// Opens a directory of drive C: from the drive's root descriptor without
// ever following a symbolic link, crossing into another mount or climbing
// above the root: a directory swapped for a link, or a mount point, ends
// the path instead of leading out of the drive. The kernel checks every
// level in one openat2 call (RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS |
// RESOLVE_NO_XDEV); a kernel without openat2 gets the same check level by
// level, openat(O_DIRECTORY | O_NOFOLLOW) and a stat each.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace posix {
// The host directory at hostPath ("" for the root, else names joined by
// "/"), opened for reading; -1 with errno set when it cannot be.
int OpenHostDirectory(const std::string& hostPath);

class OpenDirectory {
 public:
  OpenDirectory() = default;
  OpenDirectory(const OpenDirectory&) = delete;
  OpenDirectory& operator=(const OpenDirectory&) = delete;
  ~OpenDirectory();

  int fd() const { return fd_; }
  const std::string& hostPath() const { return hostPath_; }
  bool isRoot() const { return hostPath_.empty(); }
  // Hands the descriptor over to the caller, who closes it.
  int Release();

 private:
  friend uint16_t OpenHostPath(const std::string&, OpenDirectory&);
  int fd_ = -1;
  std::string hostPath_;
};

// directories: upper-case DOS names, "." and "..". Result 0, or 3 (path not
// found) when a level does not exist, is no directory of the drive, or is
// ".." at the root.
uint16_t OpenDosDirectory(const std::vector<std::string>& directories,
                          OpenDirectory& opened);
// The host path the DOS directories name, without opening it; 0 or 3 as
// OpenDosDirectory, which opens what this finds.
uint16_t FindHostDirectory(const std::vector<std::string>& directories,
                           std::string& hostPath);
// Opens the directory at hostPath as OpenDosDirectory does.
uint16_t OpenHostPath(const std::string& hostPath, OpenDirectory& opened);

// Tests: true makes every opening go level by level, as on kernels
// without openat2.
void OpenLevelByLevel(bool always);
}  // namespace posix
