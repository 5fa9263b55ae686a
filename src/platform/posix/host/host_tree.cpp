/*
 * Opens and describes host directories beneath one root descriptor, which the object owns from
 * mounting until Unmount. MountAt also records the root's device, the process's user and groups,
 * and whether the file system stamps changes finely; the checks for drive membership, write
 * permission and settled times rest on these. OpenDirectory tries openat2 first and, once that
 * call proves unusable, goes level by level from then on. The facts that statx yields feed those
 * checks and, through them, DosAttributes.
 */
#include "platform/posix/host/host_tree.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include "platform/backend.h"

namespace posix {
namespace {
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr unsigned kStatxWanted = STATX_TYPE | STATX_MODE | STATX_UID |
                                  STATX_GID | STATX_INO | STATX_CTIME |
                                  STATX_MTIME;
// The kernel takes paths of fewer than PATH_MAX (4096) bytes: a longer one
// is opened in pieces, each beneath the directory the last piece reached.
constexpr size_t kPathPiece = 4000;

Timestamp TimeOf(const struct statx_timestamp& time) {
  return Timestamp{time.tv_sec, time.tv_nsec};
}

void TakeFacts(const struct statx& status, HostFacts& facts) {
  facts.times.change = TimeOf(status.stx_ctime);
  facts.times.modification = TimeOf(status.stx_mtime);
  facts.mode = status.stx_mode;
  facts.ownerId = status.stx_uid;
  facts.groupId = status.stx_gid;
  facts.device = makedev(status.stx_dev_major, status.stx_dev_minor);
  facts.inode = status.stx_ino;
  // The mask tells whether this attribute is reported at all; where it is not, the entry counts as
  // no mount point.
  facts.mountRoot = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                    (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// Linux 6.13 and later stamp a change that follows a status query with a
// fine-grained time on these file systems, so it never repeats the time
// the query saw; elsewhere times may only move on with the clock's tick.
bool HasFineTimes(int fd) {
  struct utsname system;
  unsigned major = 0, minor = 0;
  // A release of "6.13.2" gives 6 and 13, so 6013, which passes; "5.15.0" gives 5015 and does not.
  // A release that cannot be parsed counts as old.
  if (uname(&system) != 0 ||
      sscanf(system.release, "%u.%u", &major, &minor) != 2 ||
      major * 1000 + minor < 6013) {
    return false;
  }
  struct statfs fileSystem;
  if (fstatfs(fd, &fileSystem) != 0) return false;
  switch (static_cast<unsigned long>(fileSystem.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
      return true;
    default:
      return false;
  }
}

int OpenBeneath(int dirFd, const std::string& relative) {
  struct open_how how = {};
  how.flags = kDirectoryFlags | O_NOFOLLOW;
  // The kernel refuses a path that climbs above dirFd, meets a symbolic link or crosses a mount,
  // so callers need not check the levels in between.
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS |
                RESOLVE_NO_XDEV;
  return static_cast<int>(
      syscall(SYS_openat2, dirFd, relative.c_str(), &how, sizeof how));
}

// Where the piece of hostPath that starts at start ends: at a "/" within
// kPathPiece bytes, or at the end.
size_t PieceEnd(const std::string& hostPath, size_t start) {
  if (hostPath.size() - start <= kPathPiece) return hostPath.size();
  // From start 0, a last slash at byte 3990 ends the piece there, and the next piece starts at
  // 3991.
  const size_t slash = hostPath.rfind('/', start + kPathPiece);
  return slash == std::string::npos || slash <= start ? hostPath.size() : slash;
}
}  // namespace

bool IsHiddenName(const std::string& hostName) {
  return !hostName.empty() && hostName[0] == '.';
}

HostTree::~HostTree() { Unmount(); }

bool HostTree::Mount(const char* hostDirectory) {
  Unmount();
  const int fd = open(hostDirectory, kDirectoryFlags);
  return fd >= 0 && MountAt(fd);
}

// Takes fd over: it is closed here when its facts cannot be read, otherwise by Unmount. Mounting
// the descriptor already in use must not unmount first, as that would close it before it is read.
bool HostTree::MountAt(int fd) {
  if (fd != rootFd_) Unmount();
  if (!OpenFacts(fd, rootFacts_)) {
    close(fd);
    rootFd_ = -1;
    return false;
  }
  rootFd_ = fd;
  fineTimes_ = HasFineTimes(fd);
  user_ = geteuid();
  group_ = getegid();
  groups_.resize(static_cast<size_t>(getgroups(0, nullptr)));
  groups_.resize(static_cast<size_t>(
      getgroups(static_cast<int>(groups_.size()), groups_.data())));
  return true;
}

void HostTree::Unmount() {
  if (rootFd_ >= 0) close(rootFd_);
  rootFd_ = -1;
}

// Each piece is opened beneath the one before, whose descriptor is then closed; fromFd stays the
// caller's. An empty path gives -1 without setting errno, so both callers deal with it beforehand.
int HostTree::OpenInOneCall(int fromFd, const std::string& hostPath) const {
  int fd = -1;
  for (size_t start = 0; start < hostPath.size();) {
    const size_t end = PieceEnd(hostPath, start);
    const int next =
        OpenBeneath(fd < 0 ? fromFd : fd, hostPath.substr(start, end - start));
    // close may overwrite errno, which the callers read to tell a missing openat2 from a directory
    // that cannot be opened.
    const int error = errno;
    if (fd >= 0) close(fd);
    errno = error;
    if (next < 0) return -1;
    fd = next;
    start = end + 1;
  }
  return fd;
}

// Stands in for openat2 where links and mounts are concerned: O_NOFOLLOW refuses a link at each
// level, and IsOnDrive refuses another device or a mount point. It starts from a new descriptor of
// the root, because the loop closes the parent on every round and rootFd_ must stay open.
int HostTree::OpenEachLevel(const std::string& hostPath) const {
  int fd = openat(rootFd_, ".", kDirectoryFlags);
  size_t start = 0;
  while (fd >= 0 && start < hostPath.size()) {
    size_t end = hostPath.find('/', start);
    if (end == std::string::npos) end = hostPath.size();
    const std::string name = hostPath.substr(start, end - start);
    const int child = openat(fd, name.c_str(), kDirectoryFlags | O_NOFOLLOW);
    const int error = errno;
    close(fd);
    errno = error;
    fd = child;
    HostFacts facts;
    if (fd >= 0 && (!OpenFacts(fd, facts) || !IsOnDrive(facts))) {
      close(fd);
      fd = -1;
      // openat2 gives the same error when RESOLVE_NO_XDEV stops it.
      errno = EXDEV;
    }
    start = end + 1;
  }
  return fd;
}

int HostTree::OpenDirectory(const std::string& hostPath) {
  if (rootFd_ < 0) {
    errno = ENOENT;
    return -1;
  }
  // Opened anew rather than duplicated: a duplicate would share its reading position with rootFd_,
  // and a second listing would start where the first ended.
  if (hostPath.empty()) return openat(rootFd_, ".", kDirectoryFlags);
  if (!levelByLevel_) {
    const int fd = OpenInOneCall(rootFd_, hostPath);
    // Old kernels lack openat2, and some sandboxes refuse it outright.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != E2BIG)) {
      return fd;
    }
    levelByLevel_ = true;
  }
  return OpenEachLevel(hostPath);
}

// Has no level-by-level route: when openat2 is unusable, or relative is empty, it reports ENOSYS,
// which tells the caller to reach the directory another way. Other errors come from the open
// itself.
int HostTree::OpenBelow(int dirFd, const std::string& relative) {
  if (!levelByLevel_ && !relative.empty()) {
    const int fd = OpenInOneCall(dirFd, relative);
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != E2BIG)) {
      return fd;
    }
  }
  errno = ENOSYS;
  return -1;
}

bool HostTree::EntryFacts(int dirFd, const std::string& name,
                          HostFacts& facts) const {
  struct statx status;
  // Describes a link itself rather than its target, and does not set off an automount just by
  // looking.
  if (statx(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
            kStatxWanted, &status) != 0) {
    return false;
  }
  TakeFacts(status, facts);
  return true;
}

bool HostTree::OpenFacts(int fd, HostFacts& facts) const {
  struct statx status;
  if (statx(fd, "", AT_EMPTY_PATH, kStatxWanted, &status) != 0) return false;
  TakeFacts(status, facts);
  return true;
}

// Where file times are not fine-grained, the kernel stamps them from this same coarse clock. The
// precise clock runs ahead of it, so a time from the current tick would wrongly look past.
Timestamp HostTree::ClockNow() const {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Timestamp{now.tv_sec, static_cast<uint32_t>(now.tv_nsec)};
}

// Strictly earlier, because another change within the same tick gets the same time. The clock must
// be read before the facts: read afterwards, it could have moved on past a change that came in
// between.
bool HostTree::TimesSettled(const HostFacts& facts,
                            const Timestamp& clock) const {
  return fineTimes_ ||
         (facts.times.change < clock && facts.times.modification < clock);
}

// The device alone is not enough: a bind mount of the same file system has the root's device
// number too.
bool HostTree::IsOnDrive(const HostFacts& facts) const {
  return facts.device == rootFacts_.device && !facts.mountRoot;
}

bool HostTree::MayWrite(const HostFacts& facts) const {
  if (user_ == 0) return true;
  // The first class that fits decides alone, as in the kernel: an owner facing mode 0060 may not
  // write, even as a member of the group.
  if (user_ == facts.ownerId) return (facts.mode & S_IWUSR) != 0;
  bool inGroup = facts.groupId == group_;
  for (const gid_t group : groups_) inGroup = inGroup || group == facts.groupId;
  if (inGroup) return (facts.mode & S_IWGRP) != 0;
  return (facts.mode & S_IWOTH) != 0;
}

bool HostTree::IsReadOnly(const HostFacts& facts) const {
  // The owner-write bit counts even for user 0, whom MayWrite always lets through: mode 0444 is
  // read-only for everyone.
  return (facts.mode & S_IWUSR) == 0 || !MayWrite(facts);
}

uint8_t HostTree::DosAttributes(const HostFacts& facts,
                                const std::string& hostName) const {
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
