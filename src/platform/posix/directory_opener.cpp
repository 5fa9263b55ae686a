/*
 * Turns DOS directory names into a host path and opens that path from the drive's root descriptor.
 * Finding and opening are separate steps: names are translated one by one through the name table
 * of the directory reached so far, and only the finished path is opened, so the opening applies
 * its own checks to whatever stands there by then. It tries a single openat2 call first; once that
 * call is refused as unavailable, a remembered flag sends later openings down the path one level
 * at a time.
 */
#include "platform/posix/directory_opener.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/posix/host_drive.h"
#include "platform/posix/name_table_cache.h"

namespace posix {
namespace {
constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Shared by all openings: set through OpenLevelByLevel or by the first refused openat2, so that
// later openings skip a call that would fail again.
bool levelByLevel = false;

int OpenInOneCall(const std::string& hostPath) {
  struct open_how how = {};
  how.flags = kDirectoryFlags | O_NOFOLLOW;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS |
                RESOLVE_NO_XDEV;
  return static_cast<int>(
      syscall(SYS_openat2, DriveRootFd(), hostPath.c_str(), &how, sizeof how));
}

// Keeps the directory reached so far in fd and swaps it for its child: "A/B" opens the root, then
// A, then B. A level that does not open leaves fd negative, which ends the loop.
int OpenEachLevel(const std::string& hostPath) {
  int fd = openat(DriveRootFd(), ".", kDirectoryFlags);
  size_t start = 0;
  while (fd >= 0 && start < hostPath.size()) {
    size_t end = hostPath.find('/', start);
    if (end == std::string::npos) end = hostPath.size();
    const std::string name = hostPath.substr(start, end - start);
    // O_NOFOLLOW covers only the last component of a path, so each call gets a single name.
    const int child = openat(fd, name.c_str(), kDirectoryFlags | O_NOFOLLOW);
    close(fd);
    fd = child;
    HostFacts facts;
    if (fd >= 0 && (!ReadOpenFacts(fd, facts) || !IsOnDrive(facts))) {
      close(fd);
      fd = -1;
      // Set after close, which may itself change errno; EXDEV is also what openat2 reports for a
      // crossed mount.
      errno = EXDEV;
    }
    // Steps over the slash; after the last level start lies past the end, and the loop stops.
    start = end + 1;
  }
  return fd;
}

// The host name of dosName inside the directory at hostPath.
bool HostNameOf(const std::string& hostPath, const std::string& dosName,
                std::string& hostName) {
  std::shared_ptr<NameTable> table;
  const uint32_t entry = FindEntry(hostPath, dosName, table);
  if (entry == NameTable::kNotFound) return false;
  hostName = table->HostName(entry);
  return true;
}

// hostPath with its last level taken off.
void LeaveLevel(std::string& hostPath) {
  // "A/B" becomes "A"; "A" has no slash and becomes "", the root.
  const size_t slash = hostPath.rfind('/');
  hostPath.erase(slash == std::string::npos ? 0 : slash);
}
}  // namespace

int OpenHostDirectory(const std::string& hostPath) {
  if (DriveRootFd() < 0) {
    errno = ENOENT;
    return -1;
  }
  if (hostPath.empty()) return openat(DriveRootFd(), ".", kDirectoryFlags);
  if (!levelByLevel) {
    const int fd = OpenInOneCall(hostPath);
    // Old kernels lack openat2, and some sandboxes refuse it outright.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM && errno != E2BIG)) {
      // Other errors, such as ELOOP for a link, are the final answer and are not tried again level
      // by level.
      return fd;
    }
    levelByLevel = true;
  }
  return OpenEachLevel(hostPath);
}

void OpenLevelByLevel(bool always) { levelByLevel = always; }

OpenDirectory::~OpenDirectory() {
  if (fd_ >= 0) close(fd_);
}

int OpenDirectory::Release() {
  const int fd = fd_;
  // Without this the destructor would close the descriptor the caller now owns.
  fd_ = -1;
  return fd;
}

uint16_t FindHostDirectory(const std::vector<std::string>& directories,
                           std::string& hostPath) {
  // ".." goes back one level of the path itself: with no link ever
  // followed, the path's parent is the directory's parent.
  hostPath.clear();
  for (const std::string& name : directories) {
    if (name == ".") continue;
    if (name == "..") {
      if (hostPath.empty()) return kDosPathNotFound;  // nothing above C:\ .
      LeaveLevel(hostPath);
      continue;
    }
    std::string hostName;
    // The lookup needs the parent's path, so the name is appended only afterwards. On failure
    // hostPath keeps the levels found up to then.
    if (!HostNameOf(hostPath, name, hostName)) return kDosPathNotFound;
    if (!hostPath.empty()) hostPath.push_back('/');
    hostPath += hostName;
  }
  return kDosOk;
}

// Any errno becomes "path not found", and opened is changed only on success.
uint16_t OpenHostPath(const std::string& hostPath, OpenDirectory& opened) {
  const int fd = OpenHostDirectory(hostPath);
  if (fd < 0) return kDosPathNotFound;
  opened.fd_ = fd;
  opened.hostPath_ = hostPath;
  return kDosOk;
}

uint16_t OpenDosDirectory(const std::vector<std::string>& directories,
                          OpenDirectory& opened) {
  std::string hostPath;
  const uint16_t found = FindHostDirectory(directories, hostPath);
  return found == kDosOk ? OpenHostPath(hostPath, opened) : found;
}
}  // namespace posix
