// The host tree: drive C: is a host directory held open for the whole run,
// the way a DOS emulator mounts a folder as a drive. Every directory is
// opened beneath it without following a symbolic link, crossing into
// another mount or climbing above it; entries are read and examined
// without following links either. This layer knows nothing of DOS names.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/posix/files/directory_listing.h"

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

// What the drive needs to know of a host entry.
struct HostFacts {
  uint32_t mode = 0;
  uint32_t ownerId = 0;
  uint32_t groupId = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  bool mountRoot = false;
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

// Hidden: the host name begins with a dot.
bool IsHiddenName(const std::string& hostName);

// The host's absolute path of the open directory fd, as the kernel knows
// it; "" when it cannot tell.
std::string PathOfDirectory(int fd);

// The facts of path at dirFd, as statx gives them with flags (never
// mounting anything); false with errno set when it cannot be examined.
bool ReadHostFacts(int dirFd, const char* path, int flags, HostFacts& facts);

class HostTree {
 public:
  HostTree() = default;
  HostTree(const HostTree&) = delete;
  HostTree& operator=(const HostTree&) = delete;
  ~HostTree();

  // Makes hostDirectory the root; false (and no root) when it cannot be
  // opened. The user's identity is read here, for IsReadOnly.
  bool Mount(const char* hostDirectory);
  // Makes the directory at hostPath below the root the root instead; false
  // (and no root) when it cannot be opened.
  bool MoveRootTo(const std::string& hostPath);
  void Unmount();
  // The root's descriptor, for calls on names directly in it.
  int RootFd() const { return rootFd_; }
  // The device of the root's file system.
  uint64_t RootDevice() const { return rootFacts_.device; }
  // hostPath below the root as the host's absolute path, through no link.
  std::string AbsolutePath(const std::string& hostPath) const;

  // The directory at hostPath ("" for the root, else names joined by "/"),
  // opened for reading; -1 with errno set when it cannot be.
  int OpenDirectory(const std::string& hostPath);
  // Tests: true makes every opening go level by level, as on kernels
  // without openat2.
  void OpenLevelByLevel(bool always) { levelByLevel_ = always; }

  // Reads the open directory dirFd from where it stands; false with errno
  // set when it cannot be read.
  bool ListDirectory(int dirFd, DirectoryListing& listing) const;
  // Tests: true makes every listing give no entry types (DT_UNKNOWN), as
  // file systems without them do.
  void ListWithoutTypes(bool always) { withoutTypes_ = always; }

  // name inside the directory dirFd; false with errno set when it is gone.
  bool EntryFacts(int dirFd, const std::string& name, HostFacts& facts) const;
  // EntryFacts of a file as it is shown: taken once the clock has passed
  // the tick the file was born in. Birth times come in ticks of the
  // clock, so a file written in place of one born in the same tick gets
  // its birth time and, as often as not, its inode number: once the tick
  // is over, no later file can share the identity taken. facts.settled is
  // false for a file that kept being born anew.
  bool SettledEntryFacts(int dirFd, const std::string& name,
                         HostFacts& facts) const;
  bool OpenFacts(int fd, HostFacts& facts) const;
  // On the root's own file system and not a mount point inside it.
  bool IsOnDrive(const HostFacts& facts) const;
  // The file system's clock, read before a status is taken.
  Timestamp ClockNow() const;
  // Whether times read after clock could not be given again to a later
  // change: the file system stamps a change after a status was taken with
  // a finer, later time, or those times lie before clock's tick.
  bool TimesSettled(const HostFacts& facts, const Timestamp& clock) const;
  // Read-only: the owner-write bit is clear, or this process may not write.
  bool IsReadOnly(const HostFacts& facts) const;
  // The DOS attribute byte of a host entry.
  uint8_t DosAttributes(const HostFacts& facts,
                        const std::string& hostName) const;

  // A call on hostPath (below the root) failed with error while doing
  // (such as "search"). Running out of descriptors or kernel memory is no
  // fault of the entry: the first such failure is kept, to be told as the
  // host tells it.
  void NoteFailure(int error, const char* doing, const std::string& hostPath);
  // How paths are shown to the user: the start directory, at
  // startHostPath below the root, as shownStart (".", "docs",
  // "/home/me/docs"), and every path below it from there. Paths elsewhere
  // are shown from the root's own name.
  void ShowPathsFrom(std::string shownStart, std::string startHostPath);
  // hostPath (below the root) as the user is shown it; raw host text.
  std::string PathShown(const std::string& hostPath) const;
  // "cannot search ./x: Too many open files", or "" when no call ran out.
  const std::string& ShortageReport() const { return shortage_; }

 private:
  bool MountAt(int fd, std::string name);
  int OpenInOneCall(int fromFd, const std::string& relative) const;
  int OpenEachLevel(const std::string& hostPath);
  bool MayWrite(const HostFacts& facts) const;

  int rootFd_ = -1;
  std::string rootName_;  // as the user would name it: "." or a path
  std::string shownStart_;
  std::string startHostPath_;
  std::string rootPath_;  // the host's absolute path of the root
  HostFacts rootFacts_;
  bool levelByLevel_ = false;
  bool withoutTypes_ = false;
  bool fineTimes_ = false;
  uid_t user_ = 0;
  gid_t group_ = 0;
  std::vector<gid_t> groups_;
  std::string shortage_;
  std::string levelNames_;  // OpenEachLevel's copy of the path it opens
};
}  // namespace posix
