// Find first and find next over drive C:.
#include "platform/posix/drive/dos_drive.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <unistd.h>

#include "platform/posix/names/dos_path.h"
#include "platform/posix/names/host_name_match.h"
#include "platform/shared/dos_wildcard.h"
#include "platform/shared/found_entry.h"

namespace posix {
namespace {
constexpr uint8_t kAttributesThatMustBeAsked =
    kAttrHidden | kAttrSystem | kAttrDirectory;
constexpr uint8_t kNotAPlainFile =
    kAttrDirectory | kAttrSystem | kAttrVolumeLabel;

// The attributes a directory entry's type alone tells, before any stat.
uint8_t AttributesByType(uint8_t type, const std::string& hostName) {
  uint8_t attributes = IsHiddenName(hostName) ? kAttrHidden : 0;
  if (type == DT_DIR) return attributes | kAttrDirectory;
  if (type == DT_REG || type == DT_UNKNOWN) return attributes;
  return attributes | kAttrSystem;
}

bool Excluded(uint8_t attributes, uint8_t asked) {
  return (attributes & kAttributesThatMustBeAsked & ~asked) != 0;
}

// Why a directory could not be opened or read, as DOS says it.
uint16_t DirectoryError(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
    case ELOOP:
    case EXDEV:
      return kDosPathNotFound;
    default:
      return kDosAccessDenied;  // EACCES, EIO, ENOMEM, ...
  }
}

const char* DotName(uint32_t position) { return position == 0 ? "." : ".."; }
}  // namespace

bool DosDrive::Mount(const char* hostDirectory) {
  searches_.CloseAll();
  listings_.Clear();
  names_.Forget();
  return tree_.Mount(hostDirectory);
}

bool DosDrive::MoveRootTo(const std::string& hostPath) {
  const int fd = tree_.OpenDirectory(hostPath);
  searches_.CloseAll();
  listings_.Clear();
  names_.Forget();  // its tables name paths below the old root
  if (fd < 0) {
    tree_.Unmount();
    return false;
  }
  return tree_.MountAt(fd);
}

void DosDrive::Unmount() {
  searches_.CloseAll();
  listings_.Clear();
  names_.Forget();
  tree_.Unmount();
}

// Whether the entry at position matches the search's pattern, on its real
// name: an alias may end in an extension the real name does not have
// (data.bakery is DATABA~1.BAK), so it must match as well, never instead.
bool DosDrive::Matches(const Search& search, uint32_t position,
                       std::string& shown) {
  if (search.dotEntries && position < 2) {
    shown = DotName(position);
    return DosNameMatches(search.pattern.c_str(), shown.c_str());
  }
  const std::string& hostName =
      search.listing.names[position - (search.dotEntries ? 2 : 0)];
  if (!HostNameMatches(search.pattern, hostName)) return false;
  bool alias = false;
  shown = names_.ShownName(hostName, search.table.get(), alias);
  return !shown.empty() &&
         (!alias || DosNameMatches(search.pattern.c_str(), shown.c_str()));
}

// The entry's DOS attributes, recording a plain file as shown; false when
// it is gone or must not be shown.
bool DosDrive::Examine(Search& search, uint32_t position, uint8_t& attributes) {
  if (search.dotEntries && position < 2) {
    attributes = kAttrDirectory;
    return !Excluded(attributes, search.attributes);
  }
  const uint32_t index = position - (search.dotEntries ? 2 : 0);
  const std::string& hostName = search.listing.names[index];
  const uint8_t type = search.listing.types[index];
  attributes = AttributesByType(type, hostName);
  if (Excluded(attributes, search.attributes)) return false;
  // Links, devices, FIFOs and sockets are told by type alone; files and
  // directories need the stat for read-only and mount points.
  if (type != DT_REG && type != DT_DIR && type != DT_UNKNOWN) return true;
  const int dirFd = searches_.DirectoryFd(search);
  if (dirFd < 0) return false;
  HostFacts facts;
  if (type == DT_DIR ? !ExamineDirectory(search, dirFd, hostName, facts)
                     : !tree_.EntryFacts(dirFd, hostName, facts)) {
    return false;
  }
  attributes = tree_.DosAttributes(facts, hostName);
  if (Excluded(attributes, search.attributes)) return false;
  if ((attributes & kNotAPlainFile) == 0) {
    search.shown->files[hostName] = IdentityOf(facts);
  }
  return true;
}

// A subdirectory a search for directories lists is one the walk enters
// next: it is opened now and parked for that search, and its status is
// taken of the open directory. One that cannot be opened (a mount point,
// no permission) is told by the status of its name instead.
bool DosDrive::ExamineDirectory(const Search& search, int dirFd,
                                const std::string& hostName, HostFacts& facts) {
  ParkedDirectory ahead;
  ahead.clock = tree_.ClockNow();
  ahead.fd = tree_.OpenBelow(dirFd, hostName);
  if (ahead.fd >= 0 && tree_.OpenFacts(ahead.fd, ahead.facts)) {
    facts = ahead.facts;
    ahead.factsTaken = true;
    ahead.hostPath =
        search.hostPath.empty() ? hostName : search.hostPath + "/" + hostName;
    searches_.Park(std::move(ahead));
    return true;
  }
  if (ahead.fd >= 0) close(ahead.fd);
  return tree_.EntryFacts(dirFd, hostName, facts);
}

uint16_t DosDrive::NextMatch(FindRecord& record) {
  uint32_t position = 0;
  Search* search = searches_.Find(record, position);
  if (search == nullptr) return kDosNoMoreFiles;
  std::string shown;
  while (position < search->Count()) {
    const uint32_t current = position++;
    if (!Matches(*search, current, shown)) continue;
    uint8_t attributes = 0;
    if (!Examine(*search, current, attributes)) {
      // A directory that cannot be opened again as the one listed ends
      // the search with an error, never as if it were complete.
      if (searches_.DirectoryFd(*search) >= 0) continue;
      searches_.Close(record);
      return kDosAccessDenied;
    }
    DescribeFoundEntry(record, attributes, shown);
    searches_.SetPosition(record, position);
    return kDosOk;
  }
  searches_.Close(record);
  return kDosNoMoreFiles;
}

// The directory opened, its facts and entries: the entries kept from an
// earlier search while the directory has not changed since, else read.
bool DosDrive::ReadListing(const ParkedDirectory& directory, HostFacts& facts,
                           DirectoryListing& listing) {
  Timestamp clock = directory.clock;
  if (directory.factsTaken) {
    facts = directory.facts;
  } else {
    clock = tree_.ClockNow();
    if (!tree_.OpenFacts(directory.fd, facts)) return false;
  }
  if (const DirectoryListing* kept = listings_.Find(facts)) {
    listing = *kept;
    return true;
  }
  if (directory.read && lseek(directory.fd, 0, SEEK_SET) != 0) return false;
  if (!ListDirectory(directory.fd, listing)) return false;
  if (tree_.TimesSettled(facts, clock)) listings_.Keep(facts, listing);
  return true;
}

uint16_t DosDrive::FindFirst(const char* pattern, uint16_t attributes) {
  if (transfer_ == nullptr) return kDosPathNotFound;
  // The record now serves the new search: DOS forgets the old one.
  searches_.Close(*transfer_);
  DosPath path;
  if (!ParseDosPath(pattern, path) || path.last.empty()) {
    return kDosPathNotFound;
  }
  auto search = std::make_unique<Search>();
  const uint16_t found = names_.HostPathOf(path.directories, search->hostPath);
  if (found != kDosOk) return found;
  // Deletions open their directory from the root again: a directory moved
  // out of the drive meanwhile lists, but loses nothing.
  ParkedDirectory directory;
  if (!searches_.TakeParked(search->hostPath, directory)) {
    directory.fd = searches_.OpenDirectory(search->hostPath);
    if (directory.fd < 0) return DirectoryError(errno);
  }
  const int fd = directory.fd;
  HostFacts facts;
  if (!ReadListing(directory, facts, search->listing)) {
    const uint16_t code = DirectoryError(errno);
    close(fd);
    return code;
  }
  search->directory = IdentityOf(facts);
  search->dotEntries = !search->hostPath.empty();
  search->table = names_.TableWith(search->hostPath, search->listing.names);
  search->shown = shown_.DirectoryAt(search->hostPath, search->directory);
  search->pattern = path.last;
  search->attributes = static_cast<uint8_t>(attributes & 0xFF);
  searches_.Open(std::move(search), fd, *transfer_);
  return NextMatch(*transfer_);
}

uint16_t DosDrive::FindNext() {
  if (transfer_ == nullptr) return kDosNoMoreFiles;
  return NextMatch(*transfer_);
}
}  // namespace posix
