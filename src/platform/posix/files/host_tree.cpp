#include "platform/posix/files/host_tree.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/backend.h"
#include "platform/posix/files/host_calls.h"
#include "platform/posix/files/shown_text.h"

namespace posix {
namespace {
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
constexpr unsigned kStatxWanted = STATX_TYPE | STATX_MODE | STATX_UID |
                                  STATX_GID | STATX_INO | STATX_CTIME |
                                  STATX_MTIME | STATX_BTIME;
// The kernel takes paths of fewer than PATH_MAX (4096) bytes: a longer one
// is opened in pieces, each beneath the directory the last piece reached.
constexpr size_t kPathPiece = 4000;

// A file born anew at every tick is let go after this many.
constexpr int kSettlingRounds = 3;
constexpr uint32_t kNanosecondsPerSecond = 1000000000;

// Whether time lies in the clock tick that clock (read by ClockNow) is in,
// or later. A time of whole seconds may come from a file system that keeps
// no finer ones: its tick is the second.
bool InTickOf(const Timestamp& time, const Timestamp& clock) {
  if (time.nanoseconds == 0) return time.seconds >= clock.seconds;
  return !(time < clock);
}

// Sleeps until the clock is past the tick time lies in, for a second at
// most: a time far ahead (a clock set back) is not waited for.
void WaitOutTickOf(const Timestamp& time) {
  constexpr int kLongestWaitMs = 1100;
  for (int waited = 0; waited < kLongestWaitMs; ++waited) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    const Timestamp clock{now.tv_sec, static_cast<uint32_t>(now.tv_nsec)};
    if (!InTickOf(time, clock)) return;
    const struct timespec pause = {0, kNanosecondsPerSecond / 1000};
    nanosleep(&pause, nullptr);
  }
}

// start, then a "/" and rest where there is a rest.
std::string JoinedPath(const std::string& start, const std::string& rest) {
  if (rest.empty()) return start;
  if (start.empty()) return rest;
  return start.back() == '/' ? start + rest : start + "/" + rest;
}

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
  facts.birthKnown = (status.stx_mask & STATX_BTIME) != 0;
  facts.birth = facts.birthKnown ? TimeOf(status.stx_btime) : Timestamp();
  facts.mountRoot = (status.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0 &&
                    (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

// Linux 6.13 and later stamp a change that follows a status query with a
// fine-grained time on these file systems, so it never repeats the time
// the query saw; elsewhere times may only move on with the clock's tick.
bool HasFineTimes(int fd) {
  struct utsname system;
  unsigned major = 0, minor = 0;
  if (uname(&system) != 0 ||
      sscanf(system.release, "%u.%u", &major, &minor) != 2 ||
      major * 1000 + minor < 6013) {
    return false;
  }
  struct statfs fileSystem;
  if (hostCalls.fstatfs(fd, &fileSystem) != 0) return false;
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

int OpenBeneath(int dirFd, const char* relative) {
  struct open_how how = {};
  how.flags = kDirectoryFlags | O_NOFOLLOW;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS |
                RESOLVE_NO_XDEV;
  return hostCalls.openat2(dirFd, relative, &how);
}

// Where the piece of hostPath that starts at start ends: at a "/" within
// kPathPiece bytes, or at the end.
size_t PieceEnd(const std::string& hostPath, size_t start) {
  if (hostPath.size() - start <= kPathPiece) return hostPath.size();
  const size_t slash = hostPath.rfind('/', start + kPathPiece);
  return slash == std::string::npos || slash <= start ? hostPath.size() : slash;
}

// Closes fd, keeping the errno of the failure that came before.
void CloseKeepingError(int fd) {
  const int error = errno;
  hostCalls.close(fd);
  errno = error;
}

// Errors that tell of the host running short, not of the entry.
bool IsShortage(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}
}  // namespace

std::string PathOfDirectory(int fd) {
  char link[32];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX];
  const ssize_t length = readlink(link, path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path ||
      path[0] != '/') {
    return "";
  }
  return std::string(path, static_cast<size_t>(length));
}

bool ReadHostFacts(int dirFd, const char* path, int flags, HostFacts& facts) {
  struct statx status;
  if (hostCalls.statx(dirFd, path, flags | AT_NO_AUTOMOUNT, kStatxWanted,
                      &status) != 0) {
    return false;
  }
  TakeFacts(status, facts);
  return true;
}

EntryIdentity IdentityOf(const HostFacts& facts) {
  EntryIdentity identity{facts.device, facts.inode, Timestamp(), facts.settled};
  if (S_ISDIR(facts.mode)) return identity;
  identity.birth = facts.birthKnown ? facts.birth : facts.times.change;
  return identity;
}

bool IsHiddenName(const std::string& hostName) {
  return !hostName.empty() && hostName[0] == '.';
}

HostTree::~HostTree() { Unmount(); }

bool HostTree::Mount(const char* hostDirectory) {
  Unmount();
  rootName_ = hostDirectory;
  ShowPathsFrom(rootName_, "");
  const int fd = hostCalls.openat(AT_FDCWD, hostDirectory, kDirectoryFlags);
  if (fd < 0) {
    NoteFailure(errno, "search", "");
    return false;
  }
  return MountAt(fd, hostDirectory);
}

bool HostTree::MoveRootTo(const std::string& hostPath) {
  const int fd = OpenDirectory(hostPath);
  if (fd < 0) NoteFailure(errno, "search", hostPath);
  std::string name = PathShown(hostPath);
  Unmount();
  return fd >= 0 && MountAt(fd, std::move(name));
}

bool HostTree::MountAt(int fd, std::string name) {
  rootPath_ = PathOfDirectory(fd);
  if (rootPath_.empty()) {
    char here[PATH_MAX];
    const bool relative = name.empty() || name[0] != '/';
    rootPath_ = relative && getcwd(here, sizeof here) != nullptr
                    ? std::string(here) + "/" + name
                    : name;
  }
  rootName_ = std::move(name);
  ShowPathsFrom(rootName_, "");
  if (!OpenFacts(fd, rootFacts_)) {
    NoteFailure(errno, "search", "");
    CloseKeepingError(fd);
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
  if (rootFd_ >= 0) hostCalls.close(rootFd_);
  rootFd_ = -1;
}

void HostTree::ShowPathsFrom(std::string shownStart,
                             std::string startHostPath) {
  shownStart_ = std::move(shownStart);
  startHostPath_ = std::move(startHostPath);
}

std::string HostTree::AbsolutePath(const std::string& hostPath) const {
  if (hostPath.empty()) return rootPath_;
  return rootPath_ == "/" ? "/" + hostPath : rootPath_ + "/" + hostPath;
}

std::string HostTree::PathShown(const std::string& hostPath) const {
  const size_t start = startHostPath_.size();
  const bool belowStart =
      hostPath.compare(0, start, startHostPath_) == 0 &&
      (start == 0 || hostPath.size() == start || hostPath[start] == '/');
  if (!belowStart) return JoinedPath(rootName_, hostPath);
  const size_t rest =
      start == 0 || hostPath.size() == start ? start : start + 1;
  return JoinedPath(shownStart_, hostPath.substr(rest));
}

void HostTree::NoteFailure(int error, const char* doing,
                           const std::string& hostPath) {
  if (IsShortage(error) && shortage_.empty()) {
    shortage_ = std::string("cannot ") + doing + " " +
                ShownText(PathShown(hostPath)) + ": " + strerror(error);
  }
}

int HostTree::OpenInOneCall(int fromFd, const std::string& hostPath) const {
  // A path the kernel takes whole is passed as it is, uncopied.
  if (hostPath.size() <= kPathPiece) {
    return OpenBeneath(fromFd, hostPath.c_str());
  }
  int fd = -1;
  for (size_t start = 0; start < hostPath.size();) {
    const size_t end = PieceEnd(hostPath, start);
    const int next = OpenBeneath(fd < 0 ? fromFd : fd,
                                 hostPath.substr(start, end - start).c_str());
    if (fd >= 0) CloseKeepingError(fd);
    if (next < 0) return -1;
    fd = next;
    start = end + 1;
  }
  return fd;
}

int HostTree::OpenEachLevel(const std::string& hostPath) {
  // One copy of the path, each level's name ended in place by a NUL where
  // its "/" stood, in room kept from the last opening.
  levelNames_ = hostPath;
  int fd = hostCalls.openat(rootFd_, ".", kDirectoryFlags);
  HostFacts facts;
  size_t start = 0;
  while (fd >= 0 && start < levelNames_.size()) {
    size_t end = levelNames_.find('/', start);
    if (end == std::string::npos) {
      end = levelNames_.size();
    } else {
      levelNames_[end] = '\0';
    }
    const int child = hostCalls.openat(fd, levelNames_.c_str() + start,
                                       kDirectoryFlags | O_NOFOLLOW);
    CloseKeepingError(fd);
    fd = child;
    if (fd >= 0 && !OpenFacts(fd, facts)) {
      CloseKeepingError(fd);
      fd = -1;
    } else if (fd >= 0 && !IsOnDrive(facts)) {
      hostCalls.close(fd);
      fd = -1;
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
  int fd = -1;
  if (hostPath.empty()) {
    fd = hostCalls.openat(rootFd_, ".", kDirectoryFlags);
  } else if (!levelByLevel_) {
    fd = OpenInOneCall(rootFd_, hostPath);
    // Old kernels lack openat2, and some sandboxes refuse it outright.
    if (fd < 0 && (errno == ENOSYS || errno == EPERM || errno == E2BIG)) {
      levelByLevel_ = true;
    }
  }
  if (fd < 0 && levelByLevel_ && !hostPath.empty()) {
    fd = OpenEachLevel(hostPath);
  }
  return fd;
}

bool HostTree::ListDirectory(int dirFd, DirectoryListing& listing) const {
  if (!ReadDirectory(dirFd, listing)) return false;
  if (withoutTypes_) {
    std::fill(listing.types.begin(), listing.types.end(), DT_UNKNOWN);
  }
  return true;
}

bool HostTree::EntryFacts(int dirFd, const std::string& name,
                          HostFacts& facts) const {
  return ReadHostFacts(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, facts);
}

bool HostTree::SettledEntryFacts(int dirFd, const std::string& name,
                                 HostFacts& facts) const {
  for (int round = 0; round < kSettlingRounds; ++round) {
    const Timestamp clock = ClockNow();
    if (!EntryFacts(dirFd, name, facts)) return false;
    const EntryIdentity identity = IdentityOf(facts);
    if (S_ISDIR(facts.mode) || !InTickOf(identity.birth, clock)) return true;
    WaitOutTickOf(identity.birth);
  }
  facts.settled = false;
  return true;
}

bool HostTree::OpenFacts(int fd, HostFacts& facts) const {
  return ReadHostFacts(fd, "", AT_EMPTY_PATH, facts);
}

Timestamp HostTree::ClockNow() const {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return Timestamp{now.tv_sec, static_cast<uint32_t>(now.tv_nsec)};
}

bool HostTree::TimesSettled(const HostFacts& facts,
                            const Timestamp& clock) const {
  return fineTimes_ ||
         (facts.times.change < clock && facts.times.modification < clock);
}

bool HostTree::IsOnDrive(const HostFacts& facts) const {
  return facts.device == rootFacts_.device && !facts.mountRoot;
}

bool HostTree::MayWrite(const HostFacts& facts) const {
  if (user_ == 0) return true;
  if (user_ == facts.ownerId) return (facts.mode & S_IWUSR) != 0;
  bool inGroup = facts.groupId == group_;
  for (const gid_t group : groups_) inGroup = inGroup || group == facts.groupId;
  if (inGroup) return (facts.mode & S_IWGRP) != 0;
  return (facts.mode & S_IWOTH) != 0;
}

bool HostTree::IsReadOnly(const HostFacts& facts) const {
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
