// Deleting a file of drive C:, safe against a tree that changes meanwhile:
// only a plain, visible, writable file a search showed goes, and only
// while its name and its directory's path still lead to the very entries
// shown (device and inode), checked last thing before the unlink.
#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/drive/dos_drive.h"
#include "platform/posix/names/dos_path.h"

namespace posix {
namespace {
constexpr uint16_t kWriteProtected = kDosDeviceErrorBase + 0x00;
constexpr uint16_t kGeneralFailure = kDosDeviceErrorBase + 0x0C;

uint16_t DosCodeFor(int error) {
  switch (error) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ELOOP:
    case EXDEV:
      return kDosPathNotFound;
    case EROFS:
      return kWriteProtected;
    case EIO:
      return kGeneralFailure;
    default:
      return kDosAccessDenied;  // EACCES, EPERM, EBUSY, EISDIR, ...
  }
}

// Closes a descriptor on every way out.
struct OpenFd {
  int fd;
  ~OpenFd() {
    if (fd >= 0) close(fd);
  }
};
}  // namespace

uint16_t DosDrive::RemoveShownFile(int dirFd, const ShownDirectory& shown,
                                   const std::string& hostName) {
  HostFacts directory;
  // The directory opened by its path must be the one listed: a directory
  // swapped in under its name holds files nobody was shown.
  if (!tree_.OpenFacts(dirFd, directory) ||
      !(IdentityOf(directory) == shown.directory)) {
    return kDosAccessDenied;
  }
  const auto file = shown.files.find(hostName);
  if (file == shown.files.end()) return kDosFileNotFound;
  if (IsHiddenName(hostName)) return kDosFileNotFound;
  HostFacts facts;
  if (!tree_.EntryFacts(dirFd, hostName, facts)) return DosCodeFor(errno);
  // What DOS would refuse: only plain files that are neither hidden,
  // system nor read-only, and only the very file the search showed.
  if (!(IdentityOf(facts) == file->second)) return kDosAccessDenied;
  if (!S_ISREG(facts.mode) || !tree_.IsOnDrive(facts)) return kDosAccessDenied;
  if (tree_.IsReadOnly(facts)) return kDosAccessDenied;
  // Nothing comes between the last check and the unlink.
  if (unlinkat(dirFd, hostName.c_str(), 0) != 0) return DosCodeFor(errno);
  NoteRemoval(dirFd, directory, hostName);
  return kDosOk;
}

// A listing kept of the directory stays current without the name, when
// nothing but this removal changed the directory since it was read.
void DosDrive::NoteRemoval(int dirFd, const HostFacts& before,
                           const std::string& hostName) {
  if (!listings_.Holds(IdentityOf(before))) return;
  const Timestamp clock = tree_.ClockNow();
  HostFacts after;
  const bool known = tree_.OpenFacts(dirFd, after);
  listings_.Removed(before, after, known && tree_.TimesSettled(after, clock),
                    hostName);
}

uint16_t DosDrive::DeleteFile(const char* path) {
  DosPath parsed;
  if (!ParseDosPath(path, parsed)) return kDosPathNotFound;
  if (parsed.last.empty()) return kDosFileNotFound;
  std::string hostPath;
  const uint16_t found = names_.HostPathOf(parsed.directories, hostPath);
  if (found != kDosOk) return found;
  std::string hostName;
  if (!names_.HostNameIn(hostPath, parsed.last, hostName)) {
    return kDosFileNotFound;
  }
  // Only a file a search has shown there.
  const std::shared_ptr<ShownDirectory> shown = shown_.Find(hostPath);
  if (!shown || shown->files.count(hostName) == 0) return kDosFileNotFound;
  if (deletionHook_) deletionHook_(hostPath, hostName);
  const OpenFd directory{tree_.OpenDirectory(hostPath)};
  if (directory.fd < 0) return DosCodeFor(errno);
  return RemoveShownFile(directory.fd, *shown, hostName);
}
}  // namespace posix
