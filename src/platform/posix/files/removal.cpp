#include "platform/posix/files/removal.h"

#include <errno.h>
#include <time.h>

#include "platform/posix/files/host_calls.h"
#include "platform/posix/files/host_name.h"
#include "platform/posix/files/host_reason.h"

namespace posix {
namespace {
const std::string kNoTrash;
}  // namespace

// The directory and the file as they stand now. A directory a search holds
// is the one it listed: only one opened anew needs examining.
bool Removal::Examine(const RemovalTarget& target, RemovalResult& result,
                      int dirFd, HostFacts& file) const {
  return (target.heldDirectory != nullptr ||
          tree_.OpenFacts(dirFd, result.directoryBefore)) &&
         tree_.EntryFacts(dirFd, target.hostName, file);
}

Refusal Removal::Check(const RemovalTarget& target, const RemovalResult& result,
                       const HostFacts& file, const std::string& trash) const {
  const EntryIdentity directory = target.heldDirectory != nullptr
                                      ? *target.heldDirectory
                                      : IdentityOf(result.directoryBefore);
  return MayGo(DeletionCandidate{target.shown, target.hostPath, target.hostName,
                                 directory, file, trash},
               tree_);
}

void Removal::Fail(RemovalResult& result, int error, const char* doing,
                   const RemovalTarget& target, std::string reason) const {
  tree_.NoteFailure(error, doing,
                    JoinedHostPath(target.hostPath, target.hostName));
  result.outcome = RemovalResult::Outcome::kFailed;
  result.error = error;
  result.reason = reason.empty() ? HostReason(error) : std::move(reason);
}

bool Removal::Refused(RemovalResult& result, const Refusal& refusal) {
  if (refusal.kind == Refusal::Kind::kNone) return false;
  result.outcome = RemovalResult::Outcome::kRefused;
  result.refusal = refusal.kind;
  result.reason = refusal.reason;
  return true;
}

RemovalResult Removal::Remove(const RemovalTarget& target) {
  RemovalResult result;
  if (target.heldDirectory == nullptr) {
    result.openedDirectory = tree_.OpenDirectory(target.hostPath);
  }
  const int dirFd = target.heldDirectory != nullptr
                        ? target.heldFd
                        : result.openedDirectory.get();
  HostFacts file;
  if (dirFd < 0 || !Examine(target, result, dirFd, file)) {
    Fail(result, errno, "delete", target, "");
    return result;
  }
  if (Refused(result, Check(target, result, file, kNoTrash))) return result;
  if (rehearse_) {
    Rehearse(target, dirFd, file, result);
    return result;
  }
  if (useTrash_) {
    MoveToTrash(target, dirFd, file, result);
    return result;
  }
  // Nothing comes between the last check and the unlink.
  if (hostCalls.unlinkat(dirFd, target.hostName.c_str(), 0) != 0) {
    Fail(result, errno, "delete", target, "");
    return result;
  }
  result.outcome = RemovalResult::Outcome::kRemoved;
  return result;
}

// What the batch run would meet besides the rules: the host refusing the
// unlink (or the move), or no trash to move the file into. A file that
// would fail is told as failing, with the reason the batch run would give.
void Removal::Rehearse(const RemovalTarget& target, int dirFd,
                       const HostFacts& file, RemovalResult& result) {
  HostFacts directory;
  if (!tree_.OpenFacts(dirFd, directory)) {
    Fail(result, errno, "delete", target, "");
    return;
  }
  if (useTrash_) {
    if (!trashTold_) {
      trashTold_ = true;
      trashUsable_ =
          trash_.CouldOpen(trashPlace_, tree_.RootFd(), trashProblem_);
      trashError_ = errno;
    }
    if (!trashUsable_) {
      Fail(result, trashError_, "open the trash for", target, trashProblem_);
      return;
    }
  }
  const int error = UnlinkWouldFail(dirFd, directory, file, tree_.User());
  if (error != 0) {
    Fail(result, error, "delete", target, "");
    return;
  }
  result.outcome = RemovalResult::Outcome::kRehearsed;
}

// The trash opened, the rules asked again now that it is known, its info
// file written, then the last check, then the move: a failure at any step
// leaves the file where it is and no info file behind.
void Removal::MoveToTrash(const RemovalTarget& target, int dirFd,
                          const HostFacts& file, RemovalResult& result) {
  std::string reason;
  if (!trash_.IsOpen() && !trash_.Open(trashPlace_, tree_.RootFd(), reason)) {
    Fail(result, errno, "open the trash for", target, std::move(reason));
    return;
  }
  if (Refused(result, Check(target, result, file, trash_.Path()))) return;
  TrashEntry entry;
  const std::string filePath = JoinedHostPath(target.hostPath, target.hostName);
  if (!trash_.Begin(target.hostName, tree_.AbsolutePath(filePath),
                    time(nullptr), entry, reason)) {
    Fail(result, errno, "move to the trash", target, std::move(reason));
    return;
  }
  // The last check, on the directory and the file as they stand now.
  HostFacts now;
  if (!Examine(target, result, dirFd, now)) {
    trash_.Cancel(entry);
    Fail(result, errno, "delete", target, "");
    return;
  }
  if (Refused(result, Check(target, result, now, trash_.Path()))) {
    trash_.Cancel(entry);
    return;
  }
  // Nothing comes between the last check and the move. Across file
  // systems it fails (EXDEV): a file is never copied.
  if (!trash_.MoveIn(dirFd, target.hostName, entry)) {
    trash_.Cancel(entry);
    Fail(result, errno, "delete", target, "");
    return;
  }
  result.outcome = RemovalResult::Outcome::kMovedToTrash;
}
}  // namespace posix
