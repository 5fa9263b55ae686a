// Deleting a file of drive C:, safe against a tree that changes meanwhile:
// the file is examined as it stands now, in the directory the search that
// showed it holds open (a batch run, where each deletion follows its
// listing at once) or else in its directory opened anew from the root and
// examined too; the one list of refusals decides, and nothing comes
// between its last check and the unlink. A dry run stops right before the
// unlink; with the trash, the file is renamed into it after the same
// checks instead.
#include <errno.h>
#include <time.h>
#include <unistd.h>

#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/dos_view/dos_errors.h"
#include "platform/posix/dos_view/dos_path.h"
#include "platform/posix/files/entry_rules.h"
#include "platform/posix/files/host_calls.h"
#include "platform/posix/files/host_reason.h"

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

// A search's directory is the one it listed, as long as it holds it open:
// only a directory opened anew needs examining.
bool DosDrive::ExamineDeletionDirectory(DeletionDirectory& directory) {
  return directory.search != nullptr ||
         tree_.OpenFacts(directory.fd, directory.facts);
}

// Kept listings of the directory stay current without the name: the
// search's own at once, one examined before and after the removal while
// nothing but it changed the directory.
void DosDrive::NoteRemoval(const DeletionDirectory& directory,
                           const std::string& hostName) {
  if (Search* search = directory.search) {
    search->listing->MarkRemoved(hostName, search->lastShown);
    listings_.RemovedUnseen(search->directory, *search->listing, hostName,
                            search->lastShown);
    return;
  }
  const HostFacts& before = directory.facts;
  if (!listings_.Holds(IdentityOf(before))) return;
  const Timestamp clock = tree_.ClockNow();
  HostFacts after;
  const bool known = tree_.OpenFacts(directory.fd, after);
  listings_.Removed(before, after, known && tree_.TimesSettled(after, clock),
                    hostName);
}

// The host entry a DOS path names, by the names shown.
uint16_t DosDrive::HostEntryOf(const char* path, std::string& hostPath,
                               std::string& hostName) {
  DosPath parsed;
  if (!ParseDosPath(path, parsed) ||
      names_.HostPathOf(parsed.directories, hostPath) != kDosOk) {
    return kDosPathNotFound;
  }
  if (parsed.last.empty() ||
      !names_.HostNameIn(hostPath, parsed.last, hostName)) {
    return kDosFileNotFound;
  }
  return kDosOk;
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
  // The entry shown last is named by the record kept of it, read in place:
  // a deletion changes no record of what was shown.
  const bool shownLast = IsLastShown(path);
  std::string parsedPath;
  std::string parsedName;
  if (!shownLast) {
    if (const uint16_t code = HostEntryOf(path, parsedPath, parsedName);
        code != kDosOk) {
      failureReason_ = HostReason(ENOENT);
      return code;
    }
  }
  const std::string& hostPath = shownLast ? lastShown_.hostPath : parsedPath;
  const std::string& hostName = shownLast ? lastShown_.hostName : parsedName;
  if (deletionHook_) deletionHook_(hostPath, hostName);
  DeletionDirectory directory;
  directory.search =
      deleteThroughSearches_ ? searches_.SearchHolding(hostPath) : nullptr;
  const OpenFd opened{
      directory.search != nullptr ? -1 : tree_.OpenDirectory(hostPath)};
  directory.fd =
      directory.search != nullptr ? directory.search->HeldFd() : opened.fd;
  HostFacts fileFacts;
  if (directory.fd < 0 || !ExamineDeletionDirectory(directory) ||
      !tree_.EntryFacts(directory.fd, hostName, fileFacts)) {
    return DeletionFailure(errno, hostPath, hostName);
  }
  // The search's record of what it showed lives as long as the search; one
  // found by path is held here while it is checked against.
  std::shared_ptr<ShownDirectory> found;
  if (directory.search == nullptr) found = shown_.Find(hostPath);
  const ShownDirectory* shown =
      directory.search != nullptr ? directory.search->shown.get() : found.get();
  const Refusal refusal = DeletionRefusal(
      DeletionCandidate{shown, hostName, directory.Identity(), fileFacts},
      tree_);
  if (refusal.code != kDosOk) {
    failureReason_ = refusal.reason;
    return refusal.code;
  }
  if (rehearse_) return kDosDeletionRehearsed;
  if (useTrash_) return MoveToTrash(directory, shown, hostPath, hostName);
  // Nothing comes between the last check and the unlink.
  if (hostCalls.unlinkat(directory.fd, hostName.c_str(), 0) != 0) {
    return DeletionFailure(errno, hostPath, hostName);
  }
  NoteRemoval(directory, hostName);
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
uint16_t DosDrive::MoveToTrash(DeletionDirectory& directory,
                               const ShownDirectory* shown,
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
  HostFacts fileFacts;
  if (!ExamineDeletionDirectory(directory) ||
      !tree_.EntryFacts(directory.fd, hostName, fileFacts)) {
    trash_.Cancel(entry);
    return DeletionFailure(errno, hostPath, hostName);
  }
  const Refusal refusal = DeletionRefusal(
      DeletionCandidate{shown, hostName, directory.Identity(), fileFacts},
      tree_);
  if (refusal.code != kDosOk) {
    trash_.Cancel(entry);
    failureReason_ = refusal.reason;
    return refusal.code;
  }
  // Nothing comes between the last check and the move. Across file
  // systems it fails (EXDEV): a file is never copied.
  if (!trash_.MoveIn(directory.fd, hostName, entry)) {
    trash_.Cancel(entry);
    return DeletionFailure(errno, hostPath, hostName);
  }
  NoteRemoval(directory, hostName);
  return kDosMovedToTrash;
}
}  // namespace posix
