#include "platform/posix/files/shown_files.h"

#include "platform/posix/files/least_recently_used.h"

namespace posix {
namespace {
// Records of directories no search holds: fewer than this many of those
// used last are kept. The walk has left the others, and a file there must
// be shown again to go.
constexpr size_t kDirectoriesKept = 128;

std::shared_ptr<ShownDirectory> NewRecord(const std::string& hostPath,
                                          EntryIdentity directory) {
  auto record = std::make_shared<ShownDirectory>();
  record->hostPath = hostPath;
  record->directory = directory;
  return record;
}

bool IsRecordOf(const ShownDirectory& record, const std::string& hostPath,
                EntryIdentity directory) {
  return record.hostPath == hostPath && record.directory == directory;
}
}  // namespace

void ShownFiles::KeepOnlyTheLast(bool on) {
  onlyTheLast_ = on;
  directories_.clear();
  last_ = nullptr;
  only_.reset();
}

std::shared_ptr<ShownDirectory> ShownFiles::DirectoryAt(
    const std::string& hostPath, EntryIdentity directory) {
  if (onlyTheLast_) {
    if (only_ && only_.use_count() == 1) {
      // No search holds the last record any more: it serves again, with
      // the room its names took.
      if (!IsRecordOf(*only_, hostPath, directory)) {
        only_->hostPath = hostPath;
        only_->directory = directory;
        only_->files.clear();
      }
    } else if (!only_ || !IsRecordOf(*only_, hostPath, directory)) {
      only_ = NewRecord(hostPath, directory);
    }
    return only_;
  }
  if (last_ != nullptr && IsRecordOf(*last_->record, hostPath, directory)) {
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
  auto record = NewRecord(hostPath, directory);
  last_ = &directories_.emplace(hostPath, Held{record, ++useCounter_})
               .first->second;
  return record;
}

std::shared_ptr<ShownDirectory> ShownFiles::Find(const std::string& hostPath) {
  if (onlyTheLast_) {
    return only_ && only_->hostPath == hostPath ? only_ : nullptr;
  }
  const auto found = directories_.find(hostPath);
  if (found == directories_.end()) return nullptr;
  found->second.lastUse = ++useCounter_;
  last_ = &found->second;
  return found->second.record;
}
}  // namespace posix
