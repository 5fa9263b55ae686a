#include "platform/posix/files/host_tree.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <string.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <initializer_list>

#include "platform/posix/files/host_calls.h"
#include "platform/posix/files/host_name.h"
#include "platform/posix/files/shown_text.h"

namespace posix {
namespace {
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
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

// The kind of file system fd lies on (statfs's f_type); 0 when unknown.
unsigned long FileSystemKind(int fd) {
  struct statfs fileSystem;
  if (hostCalls.fstatfs(fd, &fileSystem) != 0) return 0;
  return static_cast<unsigned long>(fileSystem.f_type);
}

bool IsOneOf(unsigned long kind, std::initializer_list<unsigned long> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// Linux 6.13 and later stamp a change that follows a status query with a
// fine-grained time on these file systems, so it never repeats the time
// the query saw; elsewhere times may only move on with the clock's tick.
bool HasFineTimes(unsigned long kind) {
  struct utsname system;
  unsigned major = 0, minor = 0;
  if (uname(&system) != 0 ||
      sscanf(system.release, "%u.%u", &major, &minor) != 2 ||
      major * 1000 + minor < 6013) {
    return false;
  }
  return IsOneOf(kind, {0xEF53,        // ext2, ext3, ext4
                        0x58465342,    // xfs
                        0x9123683E,    // btrfs
                        0x01021994});  // tmpfs
}

// The kernel's own views (its processes, devices, settings) stamp their
// files with the time they are read, or with times that tell nothing of
// a birth: no file there is told from one made in its place, and none is
// a file of the user's to delete.
bool TimesAreTheClocks(unsigned long kind) {
  return IsOneOf(kind, {0x9FA0,        // proc
                        0x62656572,    // sysfs
                        0x64626720,    // debugfs
                        0x74726163,    // tracefs
                        0x73636673,    // securityfs
                        0x27E0EB,      // cgroup
                        0x63677270});  // cgroup2
}

// File systems whose every request waits on a server (a FUSE daemon, a
// network): their requests are best made many at once.
bool RequestsWaitOnAServer(unsigned long kind) {
  return IsOneOf(kind, {0x65735546,    // fuse
                        0x6969,        // nfs
                        0xFF534D42,    // cifs
                        0xFE534D42,    // smb2
                        0x01021997,    // 9p
                        0x00C36400});  // ceph
}

// Through no link and into no other mount. RESOLVE_BENEATH is a safety
// net: a host path holds only names listed, the ".." a user typed having
// been taken back a level before any path is opened.
OwnedFd OpenBeneath(int dirFd, const char* relative) {
  struct open_how how = {};
  how.flags = kDirectoryFlags | O_NOFOLLOW;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS |
                RESOLVE_NO_XDEV;
  return OwnedFd(hostCalls.openat2(dirFd, relative, &how));
}

// Where the piece of hostPath that starts at start ends: at a "/" within
// kPathPiece bytes, or at the end.
size_t PieceEnd(const std::string& hostPath, size_t start) {
  if (hostPath.size() - start <= kPathPiece) return hostPath.size();
  const size_t slash = hostPath.rfind('/', start + kPathPiece);
  return slash == std::string::npos || slash <= start ? hostPath.size() : slash;
}

// Errors that tell of the host running short, not of the entry.
bool IsShortage(int error) {
  return error == EMFILE || error == ENFILE || error == ENOMEM;
}

// The user the process acts as, with every group it is in.
HostUser ProcessUser() {
  HostUser user;
  user.user = geteuid();
  user.group = getegid();
  user.groups.resize(static_cast<size_t>(getgroups(0, nullptr)));
  user.groups.resize(static_cast<size_t>(
      getgroups(static_cast<int>(user.groups.size()), user.groups.data())));
  return user;
}
}  // namespace

bool HostTree::Mount(const char* hostDirectory) {
  Unmount();
  rootName_ = hostDirectory;
  ShowPathsFrom(rootName_, "");
  OwnedFd fd(hostCalls.openat(AT_FDCWD, hostDirectory, kDirectoryFlags));
  if (!fd.IsOpen()) {
    NoteFailure(errno, "search", "");
    return false;
  }
  return MountAt(std::move(fd), hostDirectory);
}

bool HostTree::MoveRootTo(const std::string& hostPath) {
  OwnedFd fd = OpenDirectory(hostPath);
  if (!fd.IsOpen()) NoteFailure(errno, "search", hostPath);
  std::string name = PathShown(hostPath);
  Unmount();
  return fd.IsOpen() && MountAt(std::move(fd), std::move(name));
}

bool HostTree::MountAt(OwnedFd fd, std::string name) {
  rootPath_ = PathOfDirectory(fd.get());
  if (rootPath_.empty()) {
    char here[PATH_MAX];
    const bool relative = name.empty() || name[0] != '/';
    rootPath_ = relative && getcwd(here, sizeof here) != nullptr
                    ? JoinedHostPath(here, name)
                    : name;
  }
  rootName_ = std::move(name);
  ShowPathsFrom(rootName_, "");
  if (!OpenFacts(fd.get(), rootFacts_)) {
    NoteFailure(errno, "search", "");
    return false;
  }
  const unsigned long kind = FileSystemKind(fd.get());
  fineTimes_ = HasFineTimes(kind);
  clockTimes_ = TimesAreTheClocks(kind);
  requestsWait_ = RequestsWaitOnAServer(kind);
  user_ = ProcessUser();
  rootFd_ = std::move(fd);
  return true;
}

void HostTree::ShowPathsFrom(std::string shownStart,
                             std::string startHostPath) {
  shownStart_ = std::move(shownStart);
  startHostPath_ = std::move(startHostPath);
}

std::string HostTree::AbsolutePath(const std::string& hostPath) const {
  return JoinedHostPath(rootPath_, hostPath);
}

std::string HostTree::PathShown(const std::string& hostPath) const {
  const size_t start = startHostPath_.size();
  const bool belowStart =
      hostPath.compare(0, start, startHostPath_) == 0 &&
      (start == 0 || hostPath.size() == start || hostPath[start] == '/');
  if (!belowStart) return JoinedHostPath(rootName_, hostPath);
  const size_t rest =
      start == 0 || hostPath.size() == start ? start : start + 1;
  return JoinedHostPath(shownStart_, std::string_view(hostPath).substr(rest));
}

void HostTree::NoteFailure(int error, const char* doing,
                           const std::string& hostPath) {
  if (IsShortage(error) && shortage_.empty()) {
    shortage_ = std::string("cannot ") + doing + " " +
                ShownText(PathShown(hostPath)) + ": " + strerror(error);
  }
}

OwnedFd HostTree::OpenInOneCall(const std::string& hostPath) const {
  // A path the kernel takes whole is passed as it is, uncopied.
  if (hostPath.size() <= kPathPiece) {
    return OpenBeneath(rootFd_.get(), hostPath.c_str());
  }
  OwnedFd fd;
  for (size_t start = 0; start < hostPath.size();) {
    const size_t end = PieceEnd(hostPath, start);
    OwnedFd next = OpenBeneath(fd.IsOpen() ? fd.get() : rootFd_.get(),
                               hostPath.substr(start, end - start).c_str());
    if (!next.IsOpen()) return next;
    fd = std::move(next);
    start = end + 1;
  }
  return fd;
}

OwnedFd HostTree::OpenEachLevel(const std::string& hostPath) const {
  OwnedFd fd(hostCalls.openat(rootFd_.get(), ".", kDirectoryFlags));
  std::string name;
  for (size_t start = 0; fd.IsOpen() && start < hostPath.size();) {
    size_t end = hostPath.find('/', start);
    if (end == std::string::npos) end = hostPath.size();
    name.assign(hostPath, start, end - start);
    fd = OwnedFd(
        hostCalls.openat(fd.get(), name.c_str(), kDirectoryFlags | O_NOFOLLOW));
    HostFacts facts;
    if (fd.IsOpen() && !OpenFacts(fd.get(), facts)) {
      fd.Reset();
    } else if (fd.IsOpen() && !IsOnDrive(facts)) {
      // A mount point, or a level of another file system: never entered.
      fd.Reset();
      errno = EXDEV;
    }
    start = end + 1;
  }
  return fd;
}

OwnedFd HostTree::OpenDirectory(const std::string& hostPath) {
  if (!rootFd_.IsOpen()) {
    errno = ENOENT;
    return OwnedFd();
  }
  if (hostPath.empty()) {
    return OwnedFd(hostCalls.openat(rootFd_.get(), ".", kDirectoryFlags));
  }
  if (!levelByLevel_) {
    OwnedFd fd = OpenInOneCall(hostPath);
    // Old kernels lack openat2, and some sandboxes refuse it outright.
    if (fd.IsOpen() || (errno != ENOSYS && errno != EPERM && errno != E2BIG)) {
      return fd;
    }
    levelByLevel_ = true;
  }
  return OpenEachLevel(hostPath);
}

bool HostTree::EntryFacts(int dirFd, const std::string& name,
                          HostFacts& facts) const {
  return ReadHostFacts(dirFd, name.c_str(), AT_SYMLINK_NOFOLLOW, facts);
}

bool HostTree::SettledEntryFacts(int dirFd, const std::string& name,
                                 HostFacts& facts) const {
  if (clockTimes_) {
    // Waited for, each would only end unsettled: each is so at once, and
    // no deletion takes it.
    if (!EntryFacts(dirFd, name, facts)) return false;
    facts.settled = S_ISDIR(facts.mode);
    return true;
  }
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
}  // namespace posix
