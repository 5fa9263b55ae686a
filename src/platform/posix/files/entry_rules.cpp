#include "platform/posix/files/entry_rules.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/posix/files/host_calls.h"
#include "platform/posix/files/host_name.h"

namespace posix {
namespace {
constexpr char kNotShown[] = "not among the files shown";

// Whether the user may write an entry, as the kernel decides it: root
// always, else the owner's, the group's or the others' write bit.
bool MayWrite(const HostFacts& facts, const HostUser& user) {
  if (user.user == 0) return true;
  if (user.user == facts.ownerId) return (facts.mode & S_IWUSR) != 0;
  bool inGroup = facts.groupId == user.group;
  for (const gid_t group : user.groups) {
    inGroup = inGroup || group == facts.groupId;
  }
  if (inGroup) return (facts.mode & S_IWGRP) != 0;
  return (facts.mode & S_IWOTH) != 0;
}

// Read-only: no owner write permission, or not writable by this user.
bool IsReadOnly(const HostFacts& facts, const HostUser& user) {
  return (facts.mode & S_IWUSR) == 0 || !MayWrite(facts, user);
}

}  // namespace

bool InTrash(const std::string& hostPath, const std::string& trash,
             const HostTree& tree) {
  if (trash.empty()) return false;
  const std::string directory = tree.AbsolutePath(hostPath);
  return directory.compare(0, trash.size(), trash) == 0 &&
         (directory.size() == trash.size() || directory[trash.size()] == '/');
}

EntryClass ClassByType(std::string_view name, uint8_t type) {
  EntryClass entry;
  entry.hidden = IsHiddenName(name);
  // Links, devices, FIFOs and sockets are told by type alone; files and
  // directories need their status for read-only and mount points.
  switch (type) {
    case DT_DIR:
      entry.kind = EntryClass::Kind::kDirectory;
      entry.complete = false;
      break;
    case DT_REG:
    case DT_UNKNOWN:
      entry.complete = false;
      break;
    default:
      entry.kind = EntryClass::Kind::kOther;
      break;
  }
  return entry;
}

EntryClass ClassByFacts(std::string_view name, const HostFacts& facts,
                        const HostTree& tree) {
  EntryClass entry;
  entry.hidden = IsHiddenName(name);
  entry.readOnly = IsReadOnly(facts, tree.User());
  entry.kind = S_ISDIR(facts.mode)   ? EntryClass::Kind::kDirectory
               : S_ISREG(facts.mode) ? EntryClass::Kind::kPlainFile
                                     : EntryClass::Kind::kOther;
  entry.elsewhere = !tree.IsOnDrive(facts);
  return entry;
}

bool MayBeShownForDeletion(const EntryClass& entry) {
  return entry.kind == EntryClass::Kind::kPlainFile && !entry.elsewhere;
}

bool HeldByListing(const HostFacts& facts, const ListedEntry& listed) {
  if (listed.inode != 0 && facts.inode != listed.inode) return false;
  return !facts.birthKnown || facts.birth <= listed.listedAt;
}

bool NeverGoes(const EntryClass& entry) {
  if (entry.kind == EntryClass::Kind::kDirectory) return false;
  return entry.hidden || entry.readOnly ||
         entry.kind == EntryClass::Kind::kOther || entry.elsewhere;
}

Refusal MayGo(const DeletionCandidate& candidate, const HostTree& tree) {
  using Kind = Refusal::Kind;
  const ShownDirectory* shown = candidate.shown;
  const std::string& name = candidate.hostName;
  const HostFacts& file = candidate.file;
  // Not shown: no search showed a file of this name in this directory.
  // Only a file the user saw is ever deleted.
  if (shown == nullptr) return {Kind::kAsAbsent, kNotShown};
  const auto entryShown = shown->files.find(name);
  if (entryShown == shown->files.end()) return {Kind::kAsAbsent, kNotShown};
  // Not the directory listed: another one took its path (moved in, or
  // reached through a swapped level), holding files nobody was shown.
  if (!(candidate.directory == shown->directory)) {
    return {Kind::kDenied, "its directory changed since it was shown"};
  }
  // Not the entry shown: the name stands for another file now (one renamed
  // or written in its place), told by device, inode and birth time.
  if (!(IdentityOf(file) == entryShown->second)) {
    return {Kind::kDenied, "changed since it was shown"};
  }
  // Hidden: the name begins with a dot. A search shows such a file only
  // when it asks for hidden entries, and the program's never do, so this
  // is for a search that did.
  if (IsHiddenName(name)) return {Kind::kAsAbsent, "hidden"};
  // Not a plain file: a link, directory, device, FIFO or socket. A safety
  // net: only plain files are recorded as shown, and an entry's type never
  // changes while its identity stays.
  if (!S_ISREG(file.mode)) return {Kind::kDenied, "not a plain file"};
  // Not on the drive: another file system, or a mount point of this one.
  // A safety net: no search enters a mount or shows a file mounted over a
  // name, and the host refuses to unlink a mount point too.
  if (!tree.IsOnDrive(file)) {
    return {Kind::kDenied, "on another file system"};
  }
  // Read-only: no owner write permission, or not writable by this user.
  if (IsReadOnly(file, tree.User())) return {Kind::kDenied, "read-only"};
  // In the trash: a file there is the trash's own, never moved within it.
  if (InTrash(candidate.hostPath, candidate.trash, tree)) {
    return {Kind::kDenied, "in the trash already"};
  }
  return {Kind::kNone, ""};
}

int UnlinkWouldFail(int dirFd, const HostFacts& directory,
                    const HostFacts& file, const HostUser& user) {
  // Search and write permission on the directory for the effective user:
  // the kernel also answers EROFS for a read-only mount and EPERM for an
  // immutable directory here.
  if (hostCalls.faccessat(dirFd, ".", W_OK | X_OK, AT_EACCESS) != 0) {
    return errno;
  }
  // Nothing is removed from an append-only directory, nor is an immutable
  // or append-only file removed.
  if (directory.appendOnly || file.immutable || file.appendOnly) return EPERM;
  // A sticky directory: only the file's owner, the directory's, or root.
  const bool sticky = (directory.mode & S_ISVTX) != 0;
  if (sticky && user.user != 0 && user.user != file.ownerId &&
      user.user != directory.ownerId) {
    return EPERM;
  }
  return 0;
}
}  // namespace posix
