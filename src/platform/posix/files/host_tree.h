// The host tree: the directory the run works in (its root) is held open
// for the whole run, the way an emulator mounts a folder as a drive. Every
// directory is opened beneath it without following a symbolic link,
// crossing into another mount or climbing above it; entries are read and
// examined without following links either. Nothing in files/ knows of
// DOS names, attributes or error codes.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/posix/files/directory_listing.h"
#include "platform/posix/files/host_facts.h"
#include "platform/posix/files/owned_fd.h"

namespace posix {
// Who the run acts as, for whether it may write an entry.
struct HostUser {
  uid_t user = 0;
  gid_t group = 0;
  std::vector<gid_t> groups;
};

class HostTree {
 public:
  HostTree() = default;
  HostTree(const HostTree&) = delete;
  HostTree& operator=(const HostTree&) = delete;

  // Makes hostDirectory the root; false (and no root) when it cannot be
  // opened. The user's identity is read here, for the entry rules.
  bool Mount(const char* hostDirectory);
  // Makes the directory at hostPath below the root the root instead; false
  // (and no root) when it cannot be opened.
  bool MoveRootTo(const std::string& hostPath);
  void Unmount() { rootFd_.Reset(); }
  // The root's descriptor, for calls on names directly in it.
  int RootFd() const { return rootFd_.get(); }
  // The device of the root's file system.
  uint64_t RootDevice() const { return rootFacts_.device; }
  const HostUser& User() const { return user_; }
  // hostPath below the root as the host's absolute path, through no link.
  std::string AbsolutePath(const std::string& hostPath) const;

  // The directory at hostPath ("" for the root, else names joined by "/"),
  // opened for reading; not open, with errno set, when it cannot be. In one
  // openat2 call where the kernel has it, else level by level: either way
  // through no link, into no other mount and nowhere above the root.
  OwnedFd OpenDirectory(const std::string& hostPath);

  // Reads the open directory dirFd from where it stands; false with errno
  // set when it cannot be read.
  bool ListDirectory(int dirFd, DirectoryListing& listing) const {
    return ReadDirectory(dirFd, listing);
  }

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
  // Whether the root's file system makes every request wait on a server
  // (FUSE, a network file system).
  bool RequestsWait() const { return requestsWait_; }
  // The file system's clock, read before a status is taken.
  Timestamp ClockNow() const;
  // Whether times read after clock could not be given again to a later
  // change: the file system stamps a change after a status was taken with
  // a finer, later time, or those times lie before clock's tick.
  bool TimesSettled(const HostFacts& facts, const Timestamp& clock) const;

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
  bool MountAt(OwnedFd fd, std::string name);
  OwnedFd OpenInOneCall(const std::string& hostPath) const;
  OwnedFd OpenEachLevel(const std::string& hostPath) const;

  OwnedFd rootFd_;
  HostFacts rootFacts_;
  std::string rootPath_;  // the host's absolute path of the root
  std::string rootName_;  // as the user would name it: "." or a path
  std::string shownStart_;
  std::string startHostPath_;
  // The kernel lacks openat2, or refuses it: directories are opened level
  // by level from then on.
  std::atomic<bool> levelByLevel_ = false;
  bool fineTimes_ = false;
  // The root's file system stamps files with the time they are read.
  bool clockTimes_ = false;
  bool requestsWait_ = false;
  HostUser user_;
  std::string shortage_;
};
}  // namespace posix
