/*
 * Translates both ways between host names and the names the DOS side sees. Names that convert
 * directly are handled by rule alone; the rest go through a per-directory table, found by host
 * path and dropped by last use. A listing feeds its names to TableWith, and ShownName then reads
 * the table it returned. In the other direction HostPathOf walks a DOS path level by level through
 * HostNameIn, which lists a directory itself when the table lacks an alias. The last complete
 * translation is remembered so that the next path can start partway down.
 */
#include "platform/posix/dos_view/dos_name_space.h"

#include <errno.h>

#include <algorithm>

#include "platform/backend.h"
#include "platform/posix/dos_view/dos_names.h"
#include "platform/posix/files/host_name.h"
#include "platform/posix/files/least_recently_used.h"

namespace posix {
namespace {
// Tables of directories no search holds: fewer than this many of those
// used last are kept.
constexpr size_t kTablesKept = 128;

// hostPath with its last level taken off.
void LeaveLevel(std::string& hostPath) {
  // "docs/me" becomes "docs"; "docs", having no slash, becomes the empty path, which is the root.
  const size_t slash = hostPath.rfind('/');
  hostPath.erase(slash == std::string::npos ? 0 : slash);
}
}  // namespace

// HostNameIn looks up every alias-like DOS name in a table, so a real name of that form must be
// entered in one too, even where it could show unchanged.
bool DosNameSpace::NeedsTable(const std::string& hostName) const {
  if (ShowsAsItselfAndNoAlias(hostName, nameCapacity_)) return false;
  if (ShowsAsItself(hostName, nameCapacity_)) return true;  // alias-like
  std::string shown;
  return !ShowAsCodePage437(hostName, nameCapacity_, shown) ||
         LooksLikeAlias(shown);
}

std::shared_ptr<NameTable> DosNameSpace::CachedTable(
    const std::string& hostPath) {
  const auto found = tables_.find(hostPath);
  if (found == tables_.end()) return nullptr;
  // A lookup counts as a use, so directories still being asked about are the last to lose their
  // table.
  found->second.lastUse = ++useCounter_;
  return found->second.table;
}

std::shared_ptr<NameTable> DosNameSpace::TableWith(
    const std::string& hostPath, const std::vector<std::string>& names) {
  std::vector<std::string_view> needing;
  for (const std::string& name : names) {
    if (NeedsTable(name)) needing.push_back(name);
  }
  // Fetched even when no name here needs it: a table held from an earlier listing is still handed
  // back.
  std::shared_ptr<NameTable> table = CachedTable(hostPath);
  if (needing.empty()) return table;  // every name shows as itself
  if (!table) {
    // Room is made before the new table goes in, so the new one cannot be the one dropped.
    MakeRoomForOneMore(tables_, &HeldTable::table, kTablesKept);
    table = std::make_shared<NameTable>();
    tables_.emplace(hostPath, HeldTable{table, ++useCounter_});
  }
  table->Absorb(needing, nameCapacity_);
  return table;
}

std::string DosNameSpace::ShownName(const std::string& hostName,
                                    const NameTable* table, bool& alias) const {
  alias = false;
  if (ShowsAsItselfAndNoAlias(hostName, nameCapacity_)) return hostName;
  std::string shown;
  const bool showable = ShowAsCodePage437(hostName, nameCapacity_, shown);
  alias = false;
  if (showable && !LooksLikeAlias(shown)) return shown;
  const std::string* dosName =
      table == nullptr ? nullptr : table->DosNameOf(hostName);
  // The name was not in the listing the table absorbed; the empty string tells the caller so.
  if (dosName == nullptr) return std::string();
  // A showable name that merely looks like an alias counts as one only if the table gave it a
  // different name.
  alias = !showable || *dosName != shown;
  return *dosName;
}

bool DosNameSpace::HostNameIn(const std::string& hostPath,
                              std::string_view dosName, std::string& hostName) {
  // Converted by rule without looking at the directory, so true does not mean that the entry
  // exists.
  if (!LooksLikeAlias(dosName)) {
    return HostNameOfShown(dosName, nameCapacity_, hostName);
  }
  std::shared_ptr<NameTable> table = CachedTable(hostPath);
  const std::string* found = table ? table->HostNameOf(dosName) : nullptr;
  if (found == nullptr) {
    // A name made since the directory was last listed, or a table dropped.
    const OwnedFd fd = tree_.OpenDirectory(hostPath);
    DirectoryListing listing;
    const bool listed = fd.IsOpen() && tree_.ListDirectory(fd.get(), listing);
    // Noted before the return closes fd, which could change errno.
    if (!listed) tree_.NoteFailure(errno, "search", hostPath);
    if (!listed) return false;
    table = TableWith(hostPath, listing.names);
    found = table ? table->HostNameOf(dosName) : nullptr;
  }
  if (found == nullptr) return false;
  hostName = *found;
  return true;
}

// How many leading levels of directories the last translation already
// made: a level is reused only with every level above it, and only where
// its length is known (not inside the start directory's shortcut).
size_t DosNameSpace::LevelsToReuse(
    const std::vector<std::string_view>& directories) const {
  const size_t limit = reuse_ ? std::min(lastReusable_, directories.size()) : 0;
  size_t shared = 0;
  while (shared < limit && directories[shared] == lastDirectories_[shared]) {
    ++shared;
  }
  while (shared > 0 && lastLengths_[shared - 1] == std::string::npos) {
    --shared;
  }
  return shared;
}

uint16_t DosNameSpace::HostPathOf(
    const std::vector<std::string_view>& directories, std::string& hostPath) {
  const size_t reused = LevelsToReuse(directories);
  size_t next = reused;
  std::vector<size_t> lengths(lastLengths_.begin(),
                              lastLengths_.begin() + static_cast<long>(next));
  hostPath.assign(lastHostPath_, 0, next == 0 ? 0 : lengths.back());
  size_t reusable = next;
  if (next == 0 && !startNames_.empty() &&
      directories.size() >= startNames_.size() &&
      std::equal(startNames_.begin(), startNames_.end(), directories.begin())) {
    // The whole start directory is taken in one step, and only its end has a known length: for two
    // names leading to "docs/me" the lengths are npos and 7. A later path that shares just the
    // first name therefore reuses nothing.
    hostPath = startHostPath_;
    next = startNames_.size();
    lengths.assign(next, std::string::npos);
    lengths.back() = hostPath.size();
    reusable = next;
  }
  lastReusable_ = 0;  // until this translation is complete
  // ".." goes back one level of the path itself: with no link ever
  // followed, the path's parent is the directory's parent.
  for (; next < directories.size(); ++next) {
    const std::string_view name = directories[next];
    if (name == "..") {
      if (hostPath.empty()) return kDosPathNotFound;  // nothing above C:\ .
      LeaveLevel(hostPath);
    } else if (name != ".") {
      std::string hostName;
      if (!HostNameIn(hostPath, name, hostName)) return kDosPathNotFound;
      AppendHostName(hostPath, hostName);
    }
    lengths.push_back(hostPath.size());
    // Counting stops for good at the first alias, since reusable then falls behind next: with a
    // plain name, an alias and a plain name it stays 1. An alias depends on a table that may be
    // dropped, so it is looked up each time.
    if (reusable == next && !LooksLikeAlias(name)) ++reusable;
  }
  lastDirectories_.resize(directories.size());
  // The reused levels are already equal in lastDirectories_, so only those after them are copied.
  std::copy(directories.begin() + static_cast<long>(reused), directories.end(),
            lastDirectories_.begin() + static_cast<long>(reused));
  lastLengths_ = std::move(lengths);
  lastHostPath_ = hostPath;
  lastReusable_ = reusable;
  return kDosOk;
}

void DosNameSpace::KnowStartDirectory(
    const std::vector<std::string>& upperNames, const std::string& hostPath) {
  startNames_ = upperNames;
  startHostPath_ = hostPath;
  // The same DOS names may lead elsewhere from now on, so the next path is translated from its
  // beginning.
  lastReusable_ = 0;
}

void DosNameSpace::Forget() {
  // A caller still holding a table keeps it alive through its shared pointer; only the lookup by
  // path ends here.
  tables_.clear();
  startNames_.clear();
  startHostPath_.clear();
  lastReusable_ = 0;
}
}  // namespace posix
