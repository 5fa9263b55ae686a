// Deleting a file of drive C:: the DOS path the program names is taken to
// the host entry it was shown for, and the removal of files/ does the
// rest (facts, the entry rules, then a rehearsal, the trash or the
// unlink). A file is taken through the descriptor of the search that
// showed it while that search holds it (a batch run, where each deletion
// follows its listing at once), else through its directory opened anew.
#include <errno.h>

#include "platform/posix/dos_view/dos_drive.h"
#include "platform/posix/dos_view/dos_errors.h"
#include "platform/posix/dos_view/dos_path.h"
#include "platform/posix/files/host_reason.h"

namespace posix {
// Kept listings of the directory stay current without the name: the
// search's own at once, one examined before and after the removal while
// nothing but it changed the directory.
void DosDrive::NoteRemoval(Search* search, const RemovalResult& result,
                           const std::string& hostName) {
  if (search != nullptr) {
    search->listing->MarkRemoved(hostName, search->lastShown);
    memo_.listings.RemovedUnseen(search->directory, *search->listing, hostName,
                                 search->lastShown);
    return;
  }
  const HostFacts& before = result.directoryBefore;
  if (!memo_.listings.Holds(IdentityOf(before))) return;
  const Timestamp clock = tree_.ClockNow();
  HostFacts after;
  const bool known = tree_.OpenFacts(result.openedDirectory.get(), after);
  memo_.listings.Removed(before, after,
                         known && tree_.TimesSettled(after, clock), hostName);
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

uint16_t DosDrive::DeletionCode(RemovalResult& result) {
  using Outcome = RemovalResult::Outcome;
  failureReason_ = std::move(result.reason);
  switch (result.outcome) {
    case Outcome::kRemoved:
      return kDosOk;
    case Outcome::kRehearsed:
      return kDosDeletionRehearsed;
    case Outcome::kMovedToTrash:
      return kDosMovedToTrash;
    case Outcome::kRefused:
      return result.refusal == Refusal::Kind::kAsAbsent ? kDosFileNotFound
                                                        : kDosAccessDenied;
    case Outcome::kFailed:
      break;
  }
  return DosErrorFor(result.error, Failing::kFile);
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
  const LastShown& last = memo_.lastShown;
  const std::string& hostPath = shownLast ? last.hostPath : parsedPath;
  const std::string& hostName = shownLast ? last.hostName : parsedName;
  Search* search =
      deleteThroughSearches_ ? searches_.SearchHolding(hostPath) : nullptr;
  // The search's record of what it showed lives as long as the search; one
  // found by path is held here while it is checked against.
  std::shared_ptr<ShownDirectory> found;
  if (search == nullptr) found = shown_.Find(hostPath);
  RemovalTarget target{hostPath, hostName,
                       search != nullptr ? search->shown.get() : found.get()};
  if (search != nullptr) {
    target.heldFd = search->HeldFd();
    target.heldDirectory = &search->directory;
  }
  RemovalResult result = removal_.Remove(target);
  if (result.Taken()) NoteRemoval(search, result, hostName);
  return DeletionCode(result);
}
}  // namespace posix
