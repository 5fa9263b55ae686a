// Drive C: the host directory the program was started in, the way a DOS
// emulator mounts a folder as a drive. Its root is held open for the whole
// run; every path is opened from it, level by level, and nothing above it
// or on another file system can be reached.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <string>

namespace posix {
// What the drive needs to know of a host entry, read without following a
// symbolic link.
struct HostFacts {
  uint32_t mode = 0;
  uint32_t ownerId = 0;
  uint32_t groupId = 0;
  uint64_t device = 0;
  uint64_t inode = 0;
  bool mountRoot = false;
};

// Which host entry a name stood for when it was read: a name can come to
// stand for another entry at any moment, its device and inode cannot.
struct EntryIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool Known() const { return inode != 0; }
  bool operator==(const EntryIdentity&) const = default;
};
inline EntryIdentity IdentityOf(const HostFacts& facts) {
  return EntryIdentity{facts.device, facts.inode};
}

// Makes hostDirectory drive C:; false (and no drive) when it cannot be
// opened.
bool MountDrive(const char* hostDirectory);
// Makes the open directory fd drive C:, taking it over.
bool MountDriveAt(int fd);
void UnmountDrive();
// The root's descriptor, -1 without a drive.
int DriveRootFd();

// name inside the directory dirFd; false with errno set when it is gone.
bool ReadEntryFacts(int dirFd, const std::string& name, HostFacts& facts);
bool ReadOpenFacts(int fd, HostFacts& facts);
// On the drive's own file system and not a mount point inside it.
bool IsOnDrive(const HostFacts& facts);
// Read-only: the owner-write bit is clear, or this process may not write.
bool IsReadOnly(const HostFacts& facts);
// The DOS attribute byte of a host entry.
uint8_t DosAttributes(const HostFacts& facts, const std::string& hostName);
// Hidden: the host name begins with a dot.
bool IsHiddenName(const std::string& hostName);
}  // namespace posix
