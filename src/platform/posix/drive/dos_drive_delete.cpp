// Deleting a file of drive C:, safe against a tree that changes meanwhile:
// the directory is opened anew, it and the file are examined as they stand
// now, the one list of refusals decides, and nothing comes between its
// last check and the unlink. A dry run stops right before the unlink; with
// the trash, the file is renamed into it after the same checks instead.
#include <errno.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/drive/deletion_refusals.h"
#include "platform/posix/drive/dos_drive.h"
#include "platform/posix/drive/dos_errors.h"
#include "platform/posix/host/host_calls.h"
#include "platform/posix/host/host_reason.h"
#include "platform/posix/names/dos_path.h"

namespace posix {
namespace {
// Closes a descriptor on every way out.
struct OpenFd {
  int fd;
  ~OpenFd() {
    if (fd >= 0) hostCalls.close(fd);
  }
};
}  // namespace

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

uint16_t DosDrive::DeletionFailure(int error, const std::string& hostPath,
                                   const std::string& hostName) {
  tree_.NoteFailure(error, "delete",
                    hostPath.empty() ? hostName : hostPath + "/" + hostName);
  failureReason_ = HostReason(error);
  return DosErrorFor(error, Failing::kFile);
}

uint16_t DosDrive::DeleteFile(const char* path) {
  BeginCall();
  DosPath parsed;
  std::string hostPath;
  if (!ParseDosPath(path, parsed) ||
      names_.HostPathOf(parsed.directories, hostPath) != kDosOk) {
    failureReason_ = HostReason(ENOENT);
    return kDosPathNotFound;
  }
  std::string hostName;
  if (parsed.last.empty() ||
      !names_.HostNameIn(hostPath, parsed.last, hostName)) {
    failureReason_ = HostReason(ENOENT);
    return kDosFileNotFound;
  }
  if (deletionHook_) deletionHook_(hostPath, hostName);
  const OpenFd directory{tree_.OpenDirectory(hostPath)};
  HostFacts directoryFacts;
  HostFacts fileFacts;
  if (directory.fd < 0 || !tree_.OpenFacts(directory.fd, directoryFacts) ||
      !tree_.EntryFacts(directory.fd, hostName, fileFacts)) {
    return DeletionFailure(errno, hostPath, hostName);
  }
  const std::shared_ptr<ShownDirectory> shown = shown_.Find(hostPath);
  const Refusal refusal = DeletionRefusal(
      DeletionCandidate{shown.get(), hostName, directoryFacts, fileFacts},
      tree_);
  if (refusal.code != kDosOk) {
    failureReason_ = refusal.reason;
    return refusal.code;
  }
  if (rehearse_) return kDosDeletionRehearsed;
  if (useTrash_) {
    return MoveToTrash(directory.fd, shown.get(), hostPath, hostName);
  }
  // Nothing comes between the last check and the unlink.
  if (hostCalls.unlinkat(directory.fd, hostName.c_str(), 0) != 0) {
    return DeletionFailure(errno, hostPath, hostName);
  }
  NoteRemoval(directory.fd, directoryFacts, hostName);
  return kDosOk;
}

// Whether the directory at hostPath lies in the trash itself: its files
// are the trash's, never to be moved within it.
bool DosDrive::InTrash(const std::string& hostPath) const {
  const std::string& trash = trash_.Path();
  const std::string directory = tree_.AbsolutePath(hostPath);
  return !trash.empty() && directory.compare(0, trash.size(), trash) == 0 &&
         (directory.size() == trash.size() || directory[trash.size()] == '/');
}

// Its info file first, then the last check, then the move: a failure at
// any step leaves the file where it is and no info file behind.
uint16_t DosDrive::MoveToTrash(int dirFd, const ShownDirectory* shown,
                               const std::string& hostPath,
                               const std::string& hostName) {
  const std::string filePath =
      hostPath.empty() ? hostName : hostPath + "/" + hostName;
  if (!trash_.IsOpen() && !trash_.Open(trashPlace_, tree_.RootFd(),
                                       tree_.RootDevice(), failureReason_)) {
    const int error = errno;
    tree_.NoteFailure(error, "open the trash for", filePath);
    return DosErrorFor(error, Failing::kFile);
  }
  if (InTrash(hostPath)) {
    failureReason_ = "in the trash already";
    return kDosAccessDenied;
  }
  TrashEntry entry;
  if (!trash_.Begin(hostName, tree_.AbsolutePath(filePath), time(nullptr),
                    entry, failureReason_)) {
    const int error = errno;
    tree_.NoteFailure(error, "move to the trash", filePath);
    return DosErrorFor(error, Failing::kFile);
  }
  // The last check, on the directory and the file as they stand now.
  HostFacts directoryFacts;
  HostFacts fileFacts;
  if (!tree_.OpenFacts(dirFd, directoryFacts) ||
      !tree_.EntryFacts(dirFd, hostName, fileFacts)) {
    trash_.Cancel(entry);
    return DeletionFailure(errno, hostPath, hostName);
  }
  const Refusal refusal = DeletionRefusal(
      DeletionCandidate{shown, hostName, directoryFacts, fileFacts}, tree_);
  if (refusal.code != kDosOk) {
    trash_.Cancel(entry);
    failureReason_ = refusal.reason;
    return refusal.code;
  }
  // Nothing comes between the last check and the move. Across file
  // systems it fails (EXDEV): a file is never copied.
  if (!trash_.MoveIn(dirFd, hostName, entry)) {
    trash_.Cancel(entry);
    return DeletionFailure(errno, hostPath, hostName);
  }
  NoteRemoval(dirFd, directoryFacts, hostName);
  return kDosMovedToTrash;
}
}  // namespace posix
