// Deleting a file of drive C:, safe against a tree that changes meanwhile:
// the directories are opened level by level without following links, and
// the file is removed only after a stat of the entry itself (not what it
// may point to) shows a plain, visible, writable file of the drive.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/backend.h"
#include "platform/posix/deletion_hook.h"
#include "platform/posix/directory_opener.h"
#include "platform/posix/dos_names.h"
#include "platform/posix/dos_path.h"
#include "platform/posix/host_drive.h"
#include "platform/posix/name_table_cache.h"

namespace {
constexpr uint16_t kWriteProtected = kDosDeviceErrorBase + 0x00;
constexpr uint16_t kGeneralFailure = kDosDeviceErrorBase + 0x0C;

posix::DeletionHook deletionHook = nullptr;

uint16_t DosCodeFor(int error) {
  switch (error) {
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kDosPathNotFound;
    case EROFS:
      return kWriteProtected;
    case EIO:
      return kGeneralFailure;
    default:
      return kDosAccessDenied;  // EACCES, EPERM, EBUSY, EISDIR, ...
  }
}

// What DOS would refuse: only plain files that are neither hidden, system
// nor read-only may go, and only the very file a search showed.
uint16_t CheckDeletable(int dirFd, const std::string& hostName,
                        const posix::EntryIdentity& shown) {
  posix::HostFacts facts;
  if (!posix::ReadEntryFacts(dirFd, hostName, facts)) return DosCodeFor(errno);
  if (!(posix::IdentityOf(facts) == shown)) return kDosAccessDenied;
  if (posix::IsHiddenName(hostName)) return kDosFileNotFound;
  if (!S_ISREG(facts.mode) || !posix::IsOnDrive(facts)) return kDosAccessDenied;
  if (posix::IsReadOnly(facts)) return kDosAccessDenied;
  return kDosOk;
}
}  // namespace

namespace posix {
void SetDeletionHook(DeletionHook hook) { deletionHook = hook; }
}  // namespace posix

uint16_t DosDeleteFile(const char* path) {
  posix::DosPath parsed;
  if (!posix::ParseDosPath(path, parsed)) return kDosPathNotFound;
  std::string dosName;
  if (!posix::ShortNameFromTyped(parsed.last, dosName)) return kDosFileNotFound;
  posix::OpenDirectory directory;
  const uint16_t opened =
      posix::OpenDosDirectory(parsed.directories, directory);
  if (opened != kDosOk) return opened;
  std::shared_ptr<posix::NameTable> table;
  const uint32_t entry = posix::FindEntry(directory.hostPath(), dosName, table);
  if (entry == posix::NameTable::kNotFound) return kDosFileNotFound;
  // Only a file a search has shown, in the very directory it was shown in:
  // not one that took its name since, nor one in a directory swapped in
  // under the listed directory's name.
  if (!table->ShownFile(entry).Known()) return kDosFileNotFound;
  posix::HostFacts directoryFacts;
  if (!posix::ReadOpenFacts(directory.fd(), directoryFacts) ||
      !(posix::IdentityOf(directoryFacts) == table->ShownIn(entry))) {
    return kDosAccessDenied;
  }
  const std::string& hostName = table->HostName(entry);
  if (deletionHook != nullptr) deletionHook(directory.fd(), hostName.c_str());
  // Nothing comes between the last check and the unlink.
  const uint16_t refused =
      CheckDeletable(directory.fd(), hostName, table->ShownFile(entry));
  if (refused != kDosOk) return refused;
  if (unlinkat(directory.fd(), hostName.c_str(), 0) != 0) {
    return DosCodeFor(errno);
  }
  return kDosOk;
}
