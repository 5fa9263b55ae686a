// What the file layer knows of one host entry, read by statx and never
// through a link: its type and mode, its owner, where it lies, and the
// identity that tells it from any entry written in its place.
#pragma once

#include <stdint.h>

#include <string>

namespace posix {
struct Timestamp {
  int64_t seconds = 0;
  uint32_t nanoseconds = 0;
  auto operator<=>(const Timestamp&) const = default;
};

// When a directory's entries last changed: a listing read before is stale.
struct DirectoryTimes {
  Timestamp change;
  Timestamp modification;
  bool operator==(const DirectoryTimes&) const = default;
};

// What the file layer reads of a host entry.
struct HostFacts {
  uint32_t mode = 0;
  uint32_t ownerId = 0;
  uint32_t groupId = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  // The mount it is reached through (a bind mount is a mount of its own
  // on the same device); 0 where the kernel does not tell.
  uint64_t mountId = 0;
  bool mountRoot = false;
  // chattr +i and +a: no name of it may be removed, by anyone.
  bool immutable = false;
  bool appendOnly = false;
  bool birthKnown = false;  // the file system records birth times
  Timestamp birth;
  // The identity is the file's own: no later file can be given it (see
  // HostTree::SettledEntryFacts).
  bool settled = true;
  DirectoryTimes times;
};

// Which host entry a name stood for when it was read. A name can come to
// stand for another entry at any moment, and an inode number freed by a
// removal is soon given again (ext4 gives a file written in place of one
// just removed the same number), so the entry's birth time belongs to it
// as well. Where the file system records none, a file's change time
// stands in: any change to the file then keeps it, which errs on the safe
// side. A directory goes by device and inode alone, so that it can be told
// by the inode its own listing gives "." without a status: it is never
// deleted, and a directory that took the number of one removed holds only
// files of identities never shown, which no deletion takes.
struct EntryIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  Timestamp birth;
  // False when the entry could not be told from one written in its place:
  // it then matches no entry.
  bool settled = true;
  bool operator==(const EntryIdentity&) const = default;
};
EntryIdentity IdentityOf(const HostFacts& facts);

// The host's absolute path of the open directory fd, as the kernel knows
// it; "" when it cannot tell.
std::string PathOfDirectory(int fd);

// The facts of path at dirFd, as statx gives them with flags (never
// mounting anything); false with errno set when it cannot be examined.
bool ReadHostFacts(int dirFd, const char* path, int flags, HostFacts& facts);
}  // namespace posix
