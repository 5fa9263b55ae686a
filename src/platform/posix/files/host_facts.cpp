/*
 * Turns the kernel's statx answer into HostFacts, and those into the identity that tells one entry
 * from another. ReadHostFacts makes the call and TakeFacts copies the fields, asking the answer's
 * masks which of the optional ones the kernel filled in. IdentityOf works on the facts alone and
 * makes no call.
 */
#include "platform/posix/files/host_facts.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/posix/files/host_calls.h"

namespace posix {
namespace {
constexpr unsigned kStatxWanted = STATX_TYPE | STATX_MODE | STATX_UID |
                                  STATX_GID | STATX_INO | STATX_CTIME |
                                  STATX_MTIME | STATX_BTIME | STATX_MNT_ID;

uint64_t MountIdOf(const struct statx& status) {
  return (status.stx_mask & STATX_MNT_ID) != 0 ? status.stx_mnt_id : 0;
}

Timestamp TimeOf(const struct statx_timestamp& time) {
  return Timestamp{time.tv_sec, time.tv_nsec};
}

// An attribute counts only if the file system reports it at all: one missing from the mask is
// unknown and reads as false.
bool HasAttribute(const struct statx& status, uint64_t attribute) {
  return (status.stx_attributes_mask & attribute) != 0 &&
         (status.stx_attributes & attribute) != 0;
}

void TakeFacts(const struct statx& status, HostFacts& facts) {
  facts.times.change = TimeOf(status.stx_ctime);
  facts.times.modification = TimeOf(status.stx_mtime);
  facts.mode = status.stx_mode;
  facts.ownerId = status.stx_uid;
  facts.groupId = status.stx_gid;
  facts.device = makedev(status.stx_dev_major, status.stx_dev_minor);
  facts.inode = status.stx_ino;
  facts.mountId = MountIdOf(status);
  facts.birthKnown = (status.stx_mask & STATX_BTIME) != 0;
  facts.birth = facts.birthKnown ? TimeOf(status.stx_btime) : Timestamp();
  facts.mountRoot = HasAttribute(status, STATX_ATTR_MOUNT_ROOT);
  facts.immutable = HasAttribute(status, STATX_ATTR_IMMUTABLE);
  facts.appendOnly = HasAttribute(status, STATX_ATTR_APPEND);
}
}  // namespace

std::string PathOfDirectory(int fd) {
  char link[32];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char path[PATH_MAX];
  const ssize_t length = readlink(link, path, sizeof path);
  // readlink cuts a long target silently and adds no terminating null, so a result that fills the
  // buffer may be incomplete and counts as unknown.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path ||
      path[0] != '/') {
    return "";
  }
  return std::string(path, static_cast<size_t>(length));
}

bool ReadHostFacts(int dirFd, const char* path, int flags, HostFacts& facts) {
  struct statx status;
  if (hostCalls.statx(dirFd, path, flags | AT_NO_AUTOMOUNT, kStatxWanted,
                      &status) != 0) {
    return false;
  }
  TakeFacts(status, facts);
  return true;
}

EntryIdentity IdentityOf(const HostFacts& facts) {
  EntryIdentity identity{facts.device, facts.inode, Timestamp(), facts.settled};
  // A directory keeps the zero birth, so its change time, which moves with each entry added or
  // removed, never alters its identity.
  if (S_ISDIR(facts.mode)) return identity;
  // Without a recorded birth, a file changed at second 100 has 100 as its birth here; a chmod at
  // 200 makes it 200, and the two identities differ.
  identity.birth = facts.birthKnown ? facts.birth : facts.times.change;
  return identity;
}
}  // namespace posix
