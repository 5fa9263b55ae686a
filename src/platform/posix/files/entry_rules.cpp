#include "platform/posix/files/entry_rules.h"

#include <sys/stat.h>

#include "platform/backend.h"

namespace posix {
namespace {
constexpr char kNotShown[] = "not among the files shown";
}  // namespace

Refusal DeletionRefusal(const DeletionCandidate& candidate,
                        const HostTree& tree) {
  const ShownDirectory* shown = candidate.shown;
  const std::string& name = candidate.hostName;
  const HostFacts& file = candidate.file;
  // Not shown: no search showed a file of this name in this directory.
  // Only a file the user saw is ever deleted.
  if (shown == nullptr) return {kDosFileNotFound, kNotShown};
  const auto entryShown = shown->files.find(name);
  if (entryShown == shown->files.end()) return {kDosFileNotFound, kNotShown};
  // Not the directory listed: another one took its path (moved in, or
  // reached through a swapped level), holding files nobody was shown.
  if (!(candidate.directory == shown->directory)) {
    return {kDosAccessDenied, "its directory changed since it was shown"};
  }
  // Not the entry shown: the name stands for another file now (one renamed
  // or written in its place), told by device, inode and birth time.
  if (!(IdentityOf(file) == entryShown->second)) {
    return {kDosAccessDenied, "changed since it was shown"};
  }
  // Hidden: the name begins with a dot; DOS does not see such a file. The
  // program's searches never ask for hidden files, so this is for a search
  // that did.
  if (IsHiddenName(name)) return {kDosFileNotFound, "hidden"};
  // System, not a plain file: a link, directory, device, FIFO or socket.
  // A safety net: only plain files are recorded as shown, and an entry's
  // type never changes while its identity stays.
  if (!S_ISREG(file.mode)) return {kDosAccessDenied, "not a plain file"};
  // Not on the drive: another file system, or a mount point of this one.
  // A safety net: no search enters a mount or shows a file mounted over a
  // name, and the host refuses to unlink a mount point too.
  if (!tree.IsOnDrive(file)) {
    return {kDosAccessDenied, "on another file system"};
  }
  // Read-only: no owner write permission, or not writable by this user.
  if (tree.IsReadOnly(file)) return {kDosAccessDenied, "read-only"};
  return {kDosOk, ""};
}
}  // namespace posix
