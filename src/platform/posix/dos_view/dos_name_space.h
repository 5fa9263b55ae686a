// The DOS name space over the host tree: which DOS name each host entry
// shows under, and which host entry a DOS name or path stands for. A name
// the view can carry shows as itself and needs no memory; the others get
// aliases kept in a name table per directory, stable for as long as the
// table is held (always while a search of the directory is open).
#pragma once

#include <stddef.h>

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/posix/dos_view/dos_names.h"
#include "platform/posix/dos_view/name_table.h"
#include "platform/posix/files/host_tree.h"

namespace posix {
class DosNameSpace {
 public:
  // nameCapacity: the longest name the DOS side holds. reuse: a path
  // translated takes over the levels it shares with the one before.
  DosNameSpace(HostTree& tree, size_t nameCapacity, bool reuse)
      : tree_(tree), nameCapacity_(nameCapacity), reuse_(reuse) {}

  // The directory names that need a table: unshowable or alias-like.
  bool NeedsTable(const std::string& hostName) const;
  // A name that shows as itself and needs no table: nearly every name.
  bool NeedsNoTable(const std::string& hostName) const {
    return ShowsAsItselfAndNoAlias(hostName, nameCapacity_);
  }
  // The table of the directory at hostPath, with names taken in; the
  // caller keeps it while it shows names from it. Null when no name needs
  // one and none is held.
  std::shared_ptr<NameTable> TableWith(const std::string& hostPath,
                                       const std::vector<std::string>& names);
  // The DOS name a host entry shows under, empty when table (the
  // directory's, or null) does not hold it; alias tells whether it is an
  // alias rather than the name itself.
  std::string ShownName(const std::string& hostName, const NameTable* table,
                        bool& alias) const;

  // The host name dosName stands for in the directory at hostPath; the
  // directory is listed when its table does not know the name yet.
  bool HostNameIn(const std::string& hostPath, std::string_view dosName,
                  std::string& hostName);
  // The host path DOS directory names lead to from the root ("." stays,
  // ".." climbs, never above the root). 0, or 3 (path not found) when a
  // name stands for no entry. The entries are not opened.
  uint16_t HostPathOf(const std::vector<std::string_view>& directories,
                      std::string& hostPath);

  // The start directory as the DOS side writes it after reading it from
  // the command line, in upper case: the path leads to hostPath, the
  // directory typed, whatever the letter case of its names on disk.
  void KnowStartDirectory(const std::vector<std::string>& upperNames,
                          const std::string& hostPath);
  // Drops every table and the start directory: the root has moved.
  void Forget();

  size_t nameCapacity() const { return nameCapacity_; }

 private:
  struct HeldTable {
    std::shared_ptr<NameTable> table;
    uint64_t lastUse;
  };
  std::shared_ptr<NameTable> CachedTable(const std::string& hostPath);
  size_t LevelsToReuse(const std::vector<std::string_view>& directories) const;

  HostTree& tree_;
  size_t nameCapacity_;
  bool reuse_;
  std::unordered_map<std::string, HeldTable> tables_;
  uint64_t useCounter_ = 0;
  std::vector<std::string> startNames_;
  std::string startHostPath_;
  // The last path translated. A name shown as itself leads to the same
  // host name every time, so the next path (the same directory again, or
  // one level deeper, as the walk goes) takes over the levels the two
  // share, up to the first alias, instead of translating them again.
  std::vector<std::string> lastDirectories_;
  std::vector<size_t> lastLengths_;  // of the host path after each level
  std::string lastHostPath_;
  size_t lastReusable_ = 0;  // levels before the first alias
};
}  // namespace posix
