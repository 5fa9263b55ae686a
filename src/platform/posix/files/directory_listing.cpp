/*
 * Reads a host directory into parallel vectors, where one index stands for the same entry in
 * names, types and inodes. ReadDirectory drops what an earlier read left and fills them afresh;
 * NoteWhoseInodes needs that read finished, as it compares the number "." was listed by with the
 * directory's status. MarkRemoved sets a flag and erases nothing, so the positions of other
 * entries do not shift.
 */
#include "platform/posix/files/directory_listing.h"

#include <dirent.h>
#include <string.h>
#include <time.h>

#include <algorithm>

#include "platform/posix/files/host_calls.h"

namespace posix {
namespace {
constexpr size_t kReadSize = 32 * 1024;
}  // namespace

bool DirectoryListing::MarkRemoved(const std::string& hostName, size_t hint) {
  size_t index = hint;
  // The hint is only a guess: out of range or on another name, it gives way to a search of the
  // whole listing.
  if (index >= names.size() || names[index] != hostName) {
    index = 0;
    while (index < names.size() && names[index] != hostName) ++index;
    if (index == names.size()) return false;
  }
  removed.resize(names.size());
  removed[index] = 1;
  return true;
}

const HostFacts* DirectoryListing::ExaminedAhead(size_t index) const {
  // A binary search, so the pairs must stay sorted by index: with 2, 5 and 9 examined, asking for
  // 4 lands on 5 and gives null.
  const auto found = std::lower_bound(
      examinedAhead.begin(), examinedAhead.end(), index,
      [](const auto& examined, size_t at) { return examined.first < at; });
  return found != examinedAhead.end() && found->first == index ? &found->second
                                                               : nullptr;
}

void NoteWhoseInodes(DirectoryListing& listing, const HostFacts& directory) {
  listing.ownInodes =
      listing.selfInode == 0 || listing.selfInode == directory.inode;
}

bool ReadDirectory(int dirFd, DirectoryListing& listing) {
  alignas(struct dirent64) char buffer[kReadSize];
  // A listing read before keeps its names' room: each name read is
  // written over one of them, and what is left over goes at the end.
  std::vector<std::string>& names = listing.names;
  size_t count = 0;
  listing.types.clear();
  listing.inodes.clear();
  listing.removed.clear();
  listing.examinedAhead.clear();
  listing.selfInode = 0;
  listing.ownInodes = true;
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  listing.readAt = Timestamp{now.tv_sec, static_cast<uint32_t>(now.tv_nsec)};
  for (;;) {
    const ssize_t got = hostCalls.getdents64(dirFd, buffer, sizeof buffer);
    // Zero bytes means the end, less an error. Both cut names to the entries read: after ten old
    // names and four new ones, four remain, level with types and inodes.
    if (got <= 0) {
      names.resize(count);
      return got == 0;
    }
    // Room for every entry of this read at once: no record takes less
    // than 24 bytes.
    const size_t roomFor = count + static_cast<size_t>(got) / 24;
    names.reserve(roomFor);
    listing.types.reserve(roomFor);
    listing.inodes.reserve(roomFor);
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && name[1] == '\0') {
        listing.selfInode = entry->d_ino;
      } else if (name[0] != '.' || name[1] != '.' || name[2] != '\0') {
        if (count < names.size()) {
          names[count].assign(name);
        } else {
          names.emplace_back(name);
        }
        ++count;
        listing.types.push_back(entry->d_type);
        listing.inodes.push_back(entry->d_ino);
      }
    }
  }
}
}  // namespace posix
