// What the searches showed: for each directory listed, its identity and
// the identity of every plain file shown in it under its host name. A
// deletion removes only such a file, from such a directory.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/posix/files/host_facts.h"

namespace posix {
struct ShownDirectory {
  std::string hostPath;
  EntryIdentity directory;
  std::unordered_map<std::string, EntryIdentity> files;
};

class ShownFiles {
 public:
  // Where every deletion goes through the search that showed its file (a
  // batch run), that search holds the record it needs: only the record
  // asked for last is kept besides, for the search that follows in the
  // same directory (the walk, right after the deletion pass). Otherwise
  // the records of the directories used last are kept, for answers that
  // come after their search ended. Switching forgets every record kept.
  void KeepOnlyTheLast(bool on);
  // The record of the directory at hostPath listed as directory: the one
  // kept, or a fresh one when none is kept or it was another directory.
  std::shared_ptr<ShownDirectory> DirectoryAt(const std::string& hostPath,
                                              EntryIdentity directory);
  // Null when nothing was shown there lately.
  std::shared_ptr<ShownDirectory> Find(const std::string& hostPath);

 private:
  struct Held {
    std::shared_ptr<ShownDirectory> record;
    uint64_t lastUse;
  };

  std::unordered_map<std::string, Held> directories_;
  // The entry asked for last (a walk asks twice for each directory, for
  // its deletion pass and its subdirectories); null when it was removed.
  // An entry's place in the map stays while the map grows.
  Held* last_ = nullptr;
  uint64_t useCounter_ = 0;
  bool onlyTheLast_ = false;
  std::shared_ptr<ShownDirectory> only_;  // the last record, so kept
};
}  // namespace posix
