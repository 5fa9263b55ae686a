// The DOS names of one host directory's entries. A name, once given, stays
// with its host name for the life of the table, also after the file is
// gone: deleting FOO~1 never lets a sibling slide down to FOO~1.
#pragma once

#include <stdint.h>

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/posix/host_drive.h"

namespace posix {
class NameTable {
 public:
  static constexpr uint32_t kNotFound = UINT32_MAX;

  // Takes in a listing of the directory's host names: names met before
  // keep their DOS names, new ones get theirs. Returns each listed name's
  // entry, in listing order.
  std::vector<uint32_t> Absorb(const std::vector<std::string>& hostNames);

  const std::string& HostName(uint32_t entry) const {
    return entries_[entry].hostName;
  }
  const std::string& DosName(uint32_t entry) const {
    return entries_[entry].dosName;
  }
  // The entry whose DOS name is dosName (upper case), or kNotFound.
  uint32_t FindDosName(std::string_view dosName) const;

  // What a search last showed under the entry's name, and in which
  // directory: a deletion removes only that file from that directory.
  void RecordShown(uint32_t entry, EntryIdentity file,
                   EntryIdentity directory) {
    entries_[entry].shownFile = file;
    entries_[entry].shownIn = directory;
  }
  const EntryIdentity& ShownFile(uint32_t entry) const {
    return entries_[entry].shownFile;
  }
  const EntryIdentity& ShownIn(uint32_t entry) const {
    return entries_[entry].shownIn;
  }

 private:
  struct Entry {
    std::string hostName;
    std::string dosName;
    EntryIdentity shownFile;
    EntryIdentity shownIn;
  };

  uint32_t Add(const std::string& hostName, std::string dosName);
  std::string NextAlias(std::string_view hostName);

  std::deque<Entry> entries_;  // a deque: the views below stay valid
  std::unordered_map<std::string_view, uint32_t> byHostName_;
  std::unordered_map<std::string_view, uint32_t> byDosName_;
  // Next number to try for each alias basis, so that many long names with
  // the same beginning cost no repeated probing.
  std::unordered_map<std::string, uint32_t> nextAliasNumber_;
};
}  // namespace posix
