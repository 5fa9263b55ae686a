#include "platform/posix/drive/shown_files.h"

#include "platform/posix/host/least_recently_used.h"

namespace posix {
namespace {
// Records of directories no search holds: at least this many of those
// used last are kept, and at most twice as many. The walk has left the
// others, and a file there must be shown again to go.
constexpr size_t kDirectoriesKept = 64;
}  // namespace

std::shared_ptr<ShownDirectory> ShownFiles::DirectoryAt(
    const std::string& hostPath, EntryIdentity directory) {
  if (last_ != nullptr && last_->record->hostPath == hostPath &&
      last_->record->directory == directory) {
    last_->lastUse = ++useCounter_;
    return last_->record;
  }
  const auto found = directories_.find(hostPath);
  if (found != directories_.end() &&
      found->second.record->directory == directory) {
    found->second.lastUse = ++useCounter_;
    last_ = &found->second;
    return found->second.record;
  }
  last_ = nullptr;
  if (found != directories_.end()) directories_.erase(found);
  MakeRoomForOneMore(directories_, &Held::record, kDirectoriesKept);
  auto record = std::make_shared<ShownDirectory>();
  record->hostPath = hostPath;
  record->directory = directory;
  last_ = &directories_.emplace(hostPath, Held{record, ++useCounter_})
               .first->second;
  return record;
}

std::shared_ptr<ShownDirectory> ShownFiles::Find(const std::string& hostPath) {
  const auto found = directories_.find(hostPath);
  if (found == directories_.end()) return nullptr;
  found->second.lastUse = ++useCounter_;
  last_ = &found->second;
  return found->second.record;
}
}  // namespace posix
