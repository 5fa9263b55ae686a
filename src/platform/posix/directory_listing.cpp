#include "platform/posix/directory_listing.h"

#include <dirent.h>
#include <string.h>
#include <unistd.h>

namespace posix {

bool ListDirectory(int dirFd, DirectoryListing& listing) {
  // The reader gets its own descriptor: closing it leaves dirFd open.
  const int readerFd = dup(dirFd);
  if (readerFd < 0) return false;
  DIR* directory = fdopendir(readerFd);
  if (directory == nullptr) {
    close(readerFd);
    return false;
  }
  // The copy shares dirFd's position, which an earlier listing has moved.
  rewinddir(directory);
  listing.names.clear();
  listing.types.clear();
  while (const struct dirent* entry = readdir(directory)) {
    if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) {
      continue;
    }
    listing.names.emplace_back(entry->d_name);
    listing.types.push_back(entry->d_type);
  }
  closedir(directory);
  return true;
}
}  // namespace posix
