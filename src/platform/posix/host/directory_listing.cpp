/*
 * Fills a listing by calling getdents64 until it reports the end, with names and types growing in
 * step, so one index into both describes one entry.
 */
#include "platform/posix/host/directory_listing.h"

#include <dirent.h>
#include <stddef.h>
#include <string.h>

#include "platform/posix/host/host_calls.h"

namespace posix {
namespace {
constexpr size_t kReadSize = 32 * 1024;

bool IsDotEntry(const char* name) {
  return strcmp(name, ".") == 0 || strcmp(name, "..") == 0;
}
}  // namespace

bool ReadDirectory(int dirFd, DirectoryListing& listing) {
  alignas(struct dirent64) char buffer[kReadSize];
  listing.names.clear();
  listing.types.clear();
  for (;;) {
    const ssize_t got = hostCalls.getdents64(dirFd, buffer, sizeof buffer);
    // A failure midway leaves the entries already read in listing, so callers must go by the
    // result.
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
      if (!IsDotEntry(entry->d_name)) {
        listing.names.emplace_back(entry->d_name);
        listing.types.push_back(entry->d_type);
      }
      // Records vary in length.
      at += entry->d_reclen;
    }
  }
}
}  // namespace posix
