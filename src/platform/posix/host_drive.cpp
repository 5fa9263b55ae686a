/*
 * Holds one drive root for the whole process, a descriptor and the facts read from it, and judges
 * host entries against them. MountDriveAt sets both, and IsOnDrive, on which DosAttributes relies,
 * compares with the root's facts, so a drive must be mounted before either is asked. UnmountDrive
 * closes the descriptor but leaves the facts as they were.
 */
#include "platform/posix/host_drive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <vector>

#include "platform/backend.h"

namespace posix {
namespace {
int rootFd = -1;
HostFacts rootFacts;

constexpr unsigned kStatxWanted =
    STATX_TYPE | STATX_MODE | STATX_UID | STATX_GID | STATX_INO;

void TakeFacts(const struct statx& status, HostFacts& facts) {
  facts.mode = status.stx_mode;
  facts.ownerId = status.stx_uid;
  facts.groupId = status.stx_gid;
  facts.device = makedev(status.stx_dev_major, status.stx_dev_minor);
  facts.inode = status.stx_ino;
  facts.mountRoot = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                    (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// The supplementary groups are read once, at the first call that gets past the effective group; a
// later change to them goes unnoticed.
bool InGroup(uint32_t groupId) {
  if (groupId == getegid()) return true;
  static const std::vector<gid_t> groups = [] {
    std::vector<gid_t> list(static_cast<size_t>(getgroups(0, nullptr)));
    list.resize(static_cast<size_t>(
        getgroups(static_cast<int>(list.size()), list.data())));
    return list;
  }();
  for (const gid_t group : groups) {
    if (group == groupId) return true;
  }
  return false;
}

bool MayWrite(const HostFacts& facts) {
  // Also read only once, so the process must have its final user before the first call.
  static const uid_t user = geteuid();
  if (user == 0) return true;
  if (user == facts.ownerId) return (facts.mode & S_IWUSR) != 0;
  if (InGroup(facts.groupId)) return (facts.mode & S_IWGRP) != 0;
  return (facts.mode & S_IWOTH) != 0;
}
}  // namespace

bool MountDrive(const char* hostDirectory) {
  UnmountDrive();
  const int fd = open(hostDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd >= 0 && MountDriveAt(fd);
}

bool MountDriveAt(int fd) {
  // Unmounting closes rootFd, so it is skipped when fd is that same descriptor, which is still to
  // be read.
  if (fd != rootFd) UnmountDrive();
  if (!ReadOpenFacts(fd, rootFacts)) {
    close(fd);
    return false;
  }
  rootFd = fd;
  return true;
}

void UnmountDrive() {
  if (rootFd >= 0) close(rootFd);
  rootFd = -1;
}

int DriveRootFd() { return rootFd; }

bool ReadEntryFacts(int dirFd, const std::string& name, HostFacts& facts) {
  struct statx status;
  if (statx(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
            kStatxWanted, &status) != 0) {
    return false;
  }
  TakeFacts(status, facts);
  return true;
}

bool ReadOpenFacts(int fd, HostFacts& facts) {
  struct statx status;
  // The empty path with AT_EMPTY_PATH asks about fd itself, so no name can change its meaning.
  if (statx(fd, "", AT_EMPTY_PATH, kStatxWanted, &status) != 0) return false;
  TakeFacts(status, facts);
  return true;
}

bool IsOnDrive(const HostFacts& facts) {
  // Something mounted inside the drive can share its device number, hence the second test.
  return facts.device == rootFacts.device && !facts.mountRoot;
}

bool IsReadOnly(const HostFacts& facts) {
  return (facts.mode & S_IWUSR) == 0 || !MayWrite(facts);
}

bool IsHiddenName(const std::string& hostName) {
  return !hostName.empty() && hostName[0] == '.';
}

// A regular file ".profile" of mode 0400 on the drive comes out as hidden, read-only and archive.
// The same file on another file system gets the system bit as well.
uint8_t DosAttributes(const HostFacts& facts, const std::string& hostName) {
  uint8_t attributes = 0;
  if (IsHiddenName(hostName)) attributes |= kAttrHidden;
  if (IsReadOnly(facts)) attributes |= kAttrReadOnly;
  if (S_ISDIR(facts.mode)) {
    attributes |= kAttrDirectory;
    if (!IsOnDrive(facts)) attributes |= kAttrSystem;
  } else if (S_ISREG(facts.mode)) {
    attributes |= kAttrArchive;
    if (!IsOnDrive(facts)) attributes |= kAttrSystem;
  } else {
    attributes |= kAttrSystem;  // links, devices, FIFOs, sockets
  }
  return attributes;
}
}  // namespace posix
