#include "platform/posix/directory_opener.h"

#include <fcntl.h>
#include <unistd.h>

#include "platform/dos_services.h"
#include "platform/posix/name_table_cache.h"

namespace posix {
namespace {
struct Level {
  int fd;
  DirectoryId id;
};

void CloseLevels(std::vector<Level>& levels) {
  // The first level is the drive's root, which stays open.
  for (size_t i = 1; i < levels.size(); ++i) close(levels[i].fd);
  levels.clear();
}

bool OpenLevel(const Level& parent, const std::string& dosName, Level& child) {
  std::shared_ptr<NameTable> table;
  const uint32_t entry = FindEntry(parent.id, parent.fd, dosName, table);
  if (entry == NameTable::kNotFound) return false;
  const int fd = openat(parent.fd, table->HostName(entry).c_str(),
                        O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  HostFacts facts;
  if (!ReadOpenFacts(fd, facts) || !IsOnDrive(facts)) {
    close(fd);
    return false;
  }
  child = Level{fd, DirectoryId{facts.device, facts.inode}};
  return true;
}
}  // namespace

OpenDirectory::~OpenDirectory() {
  if (fd_ >= 0 && fd_ != DriveRootFd()) close(fd_);
}

int OpenDirectory::Release() {
  const int fd = fd_ == DriveRootFd() ? dup(fd_) : fd_;
  fd_ = -1;
  return fd;
}

uint16_t OpenDosDirectory(const std::vector<std::string>& directories,
                          OpenDirectory& opened) {
  if (DriveRootFd() < 0) return kDosPathNotFound;
  std::vector<Level> levels{Level{DriveRootFd(), DriveRootId()}};
  for (const std::string& name : directories) {
    if (name == ".") continue;
    if (name == "..") {
      if (levels.size() == 1) {
        CloseLevels(levels);
        return kDosPathNotFound;  // nothing lies above the drive's root
      }
      close(levels.back().fd);
      levels.pop_back();
      continue;
    }
    Level child;
    if (!OpenLevel(levels.back(), name, child)) {
      CloseLevels(levels);
      return kDosPathNotFound;
    }
    levels.push_back(child);
  }
  opened.fd_ = levels.back().fd;
  opened.id_ = levels.back().id;
  opened.isRoot_ = levels.size() == 1;
  levels.pop_back();
  CloseLevels(levels);
  return kDosOk;
}
}  // namespace posix
