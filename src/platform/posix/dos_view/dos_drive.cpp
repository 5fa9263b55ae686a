// Find first and find next over drive C:.
#include "platform/posix/dos_view/dos_drive.h"

#include <dirent.h>
#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/posix/dos_view/dos_errors.h"
#include "platform/posix/dos_view/dos_path.h"
#include "platform/posix/files/host_calls.h"
#include "platform/posix/files/host_reason.h"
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

const char* DotName(uint32_t position) { return position == 0 ? "." : ".."; }
}  // namespace

// Everything learnt of the tree so far: the root moves or goes.
void DosDrive::ForgetTree() {
  searches_.CloseAll();
  listings_.Clear();
  failedSearches_.clear();
  brokenSearches_.clear();
  ForgetExamined();
  lastShown_.known = false;
  lastSearched_.known = false;
  selfInode_ = SelfInode::kUnknown;
  startHost_.reset();
  names_.Forget();  // its tables name paths below the old root
}

bool DosDrive::Mount(const char* hostDirectory) {
  ForgetTree();
  return tree_.Mount(hostDirectory);
}

bool DosDrive::MoveRootTo(const std::string& hostPath) {
  ForgetTree();
  return tree_.MoveRootTo(hostPath);
}

void DosDrive::Unmount() {
  ForgetTree();
  tree_.Unmount();
}

// Whether the entry at position, whose real name matches the search's
// pattern (NextMatch asks that first of every entry), is shown as matching
// it: an alias may end in an extension the real name does not have
// (data.bakery is DATABA~1.BAK), so it must match as well, never instead.
bool DosDrive::Matches(Search& search, uint32_t position, std::string& shown) {
  if (search.dotEntries && position < 2) {
    shown = DotName(position);
    return true;
  }
  const std::string& hostName =
      search.listing->names[position - (search.dotEntries ? 2 : 0)];
  bool alias = false;
  if (names_.NeedsNoTable(hostName)) {
    shown = hostName;
  } else {
    shown = names_.ShownName(hostName, TableOf(search), alias);
  }
  return !shown.empty() &&
         (!alias || DosNameMatches(search.pattern.c_str(), shown.c_str()));
}

// Reads the search's pattern for host names, for "." and "..", and for
// what it passes over, taking a reading kept from a search before.
void DosDrive::ReadPattern(Search& search) {
  const PatternReading* reading = nullptr;
  for (const PatternReading& known : patternsRead_) {
    if (known.pattern == search.pattern) reading = &known;
  }
  if (reading == nullptr) {
    if (patternsRead_.size() == kPatternsKept) patternsRead_.clear();
    PatternReading& added = patternsRead_.emplace_back();
    added.pattern = search.pattern;
    added.host = HostPattern(search.pattern);
    for (uint32_t dot = 0; dot < 2; ++dot) {
      added.dotMatches[dot] =
          DosNameMatches(search.pattern.c_str(), DotName(dot));
    }
    reading = &added;
  }
  search.hostPattern = reading->host;
  search.dotMatches[0] = reading->dotMatches[0];
  search.dotMatches[1] = reading->dotMatches[1];
  search.countsDirectoriesWithExtension =
      (search.attributes & kAttrDirectory) != 0 &&
      (search.pattern == "*." || search.pattern == "*");
}

// The name table of the search's listing, taken when one of its names is
// first shown that needs it: most directories have none. Once taken it is
// held with the search, so every name keeps its alias while the search
// is open.
const NameTable* DosDrive::TableOf(Search& search) {
  if (!search.table) {
    search.table = names_.TableWith(search.hostPath, search.listing->names);
  }
  return search.table.get();
}

// The entry's DOS attributes, recording a plain file as shown. An entry
// removed since the listing was read is passed over; any other failure to
// examine one (no right to, an I/O error) fails the search, as the
// directory is then searched only in part.
DosDrive::Verdict DosDrive::Examine(Search& search, uint32_t position,
                                    uint8_t& attributes, uint16_t& failure) {
  if (search.dotEntries && position < 2) {
    attributes = kAttrDirectory;
    return Excluded(attributes, search.attributes) ? Verdict::kExclude
                                                   : Verdict::kShow;
  }
  const uint32_t index = position - (search.dotEntries ? 2 : 0);
  const std::string& hostName = search.listing->names[index];
  const uint8_t type = search.listing->types[index];
  attributes = AttributesByType(type, hostName);
  if (Excluded(attributes, search.attributes)) return Verdict::kExclude;
  // Links, devices, FIFOs and sockets are told by type alone; files and
  // directories need the stat for read-only and mount points.
  if (type != DT_REG && type != DT_DIR && type != DT_UNKNOWN) {
    return Verdict::kShow;
  }
  if (type == DT_DIR && OpenToExamine(search, hostName)) {
    return Verdict::kShow;
  }
  HostFacts facts;
  const int dirFd = searches_.DirectoryFd(search);
  const bool examined =
      dirFd >= 0 &&
      (type == DT_DIR ? ExamineDirectory(search, dirFd, hostName, facts)
                      : tree_.SettledEntryFacts(dirFd, hostName, facts));
  if (!examined) {
    if (dirFd >= 0 && errno == ENOENT) return Verdict::kGone;
    failure = SearchFailure(errno, search.hostPath);
    return Verdict::kFail;
  }
  attributes = tree_.DosAttributes(facts, hostName);
  if (Excluded(attributes, search.attributes)) return Verdict::kExclude;
  if ((attributes & kNotAPlainFile) == 0) {
    search.shown->files[hostName] = IdentityOf(facts);
  }
  return Verdict::kShow;
}

// A subdirectory is examined by its name; the walk then searches it next,
// so its facts are kept for that search, which opens it from the root.
bool DosDrive::ExamineDirectory(const Search& search, int dirFd,
                                const std::string& hostName, HostFacts& facts) {
  const Timestamp clock = tree_.ClockNow();
  if (!tree_.EntryFacts(dirFd, hostName, facts)) return false;
  if (S_ISDIR(facts.mode)) {
    ForgetExamined();
    examined_.known = true;
    examined_.hostPath =
        search.hostPath.empty() ? hostName : search.hostPath + "/" + hostName;
    examined_.clock = clock;
    examined_.facts = facts;
  }
  return true;
}

// Where listings are handed on (a batch run), a subdirectory is examined
// by opening it from the root, as its search would: an open that goes
// through no link, into no other mount and nowhere above the root finds a
// directory the walk may enter, and the search takes the descriptor over
// and tells the directory by the inode its listing gives ".", with no
// status of it taken at all. Only on a file system that lists "." with the
// inode its status gives. False when it is not opened: it is then
// examined by name, which tells a link, a mount point, an entry gone or
// why it cannot be opened.
bool DosDrive::OpenToExamine(const Search& search,
                             const std::string& hostName) {
  if (!deleteThroughSearches_ || selfInode_ != SelfInode::kAsStatus) {
    return false;
  }
  std::string hostPath =
      search.hostPath.empty() ? hostName : search.hostPath + "/" + hostName;
  const int fd = tree_.OpenDirectory(hostPath);
  if (fd < 0) return false;
  ForgetExamined();
  examined_.known = true;
  examined_.hostPath = std::move(hostPath);
  examined_.fd = fd;
  return true;
}

void DosDrive::ForgetExamined() {
  if (examined_.fd >= 0) hostCalls.close(examined_.fd);
  examined_.fd = -1;
  examined_.known = false;
}

// Whether the file system lists "." with the inode a status of the
// directory gives: once it does not, never again in this run.
void DosDrive::CompareSelfInode(const DirectoryListing& listing,
                                const HostFacts& facts) {
  if (listing.selfInode == 0 || listing.selfInode != facts.inode) {
    selfInode_ = SelfInode::kOther;
  } else if (selfInode_ == SelfInode::kUnknown) {
    selfInode_ = SelfInode::kAsStatus;
  }
}

// A file a search for files matched but the program never takes: one it
// is not shown (hidden, no plain file, on another file system), or one it
// is shown read-only.
void DosDrive::CountIfProtected(const Search& search, uint8_t attributes) {
  constexpr uint8_t kProtected = kAttrReadOnly | kAttrHidden | kAttrSystem;
  if ((search.attributes & kAttrDirectory) == 0 &&
      (attributes & kAttrDirectory) == 0 && (attributes & kProtected) != 0) {
    ++left_.protectedFiles;
  }
}

// A directory on the drive, not hidden, that a search for directories
// without an extension passed over for its extension alone.
void DosDrive::CountIfDirectoryWithExtension(Search& search,
                                             uint32_t position) {
  if (!search.countsDirectoriesWithExtension ||
      (search.dotEntries && position < 2)) {
    return;
  }
  const uint32_t index = position - (search.dotEntries ? 2 : 0);
  const std::string& hostName = search.listing->names[index];
  const uint8_t type = search.listing->types[index];
  if ((type != DT_DIR && type != DT_UNKNOWN) || IsHiddenName(hostName) ||
      hostName.find('.') == std::string::npos) {
    return;
  }
  // Mount points are never walked, /e or not.
  HostFacts facts;
  const int dirFd = searches_.DirectoryFd(search);
  if (dirFd >= 0 && tree_.EntryFacts(dirFd, hostName, facts) &&
      S_ISDIR(facts.mode) && tree_.IsOnDrive(facts)) {
    ++left_.directoriesWithExtension;
  }
}

uint16_t DosDrive::NextMatch(FindRecord& record) {
  uint32_t position = 0;
  Search* search = searches_.Find(record, position);
  if (search == nullptr) return kDosNoMoreFiles;
  std::string shown;
  const uint32_t dots = search->dotEntries ? 2 : 0;
  const DirectoryListing& listing = *search->listing;
  const uint32_t count = search->Count();
  while (position < count) {
    const uint32_t current = position++;
    if (current < dots) {
      if (!search->dotMatches[current]) continue;
    } else {
      // An entry we removed since the listing was read is gone.
      if (listing.IsRemoved(current - dots)) continue;
      // Most names fail the pattern: they cost no call.
      if (!search->hostPattern.Matches(listing.names[current - dots])) {
        if (search->countsDirectoriesWithExtension) {
          CountIfDirectoryWithExtension(*search, current);
        }
        continue;
      }
    }
    if (!Matches(*search, current, shown)) continue;
    uint8_t attributes = 0;
    uint16_t failure = kDosOk;
    const Verdict verdict = Examine(*search, current, attributes, failure);
    if (verdict == Verdict::kExclude || verdict == Verdict::kShow) {
      CountIfProtected(*search, attributes);
    }
    if (verdict == Verdict::kExclude || verdict == Verdict::kGone) continue;
    if (verdict == Verdict::kFail) {
      // Never ends as if the search were complete.
      brokenSearches_[search->hostPath] = failureReason_;
      searches_.Close(record);
      return failure;
    }
    DescribeFoundEntry(record, attributes, shown);
    lastShown_.known = current >= dots;
    if (current >= dots) {
      search->lastShown = current - dots;
      lastShown_.dosPath.assign(search->dosDirectory).append(shown);
      lastShown_.hostPath = search->hostPath;
      lastShown_.hostName = search->listing->names[current - dots];
    }
    searches_.SetPosition(record, position);
    return kDosOk;
  }
  const auto broken = brokenSearches_.find(search->hostPath);
  if (broken != brokenSearches_.end()) failureReason_ = broken->second;
  searches_.Close(record);
  return kDosNoMoreFiles;
}

uint16_t DosDrive::SearchFailure(int error, const std::string& hostPath) {
  tree_.NoteFailure(error, "search", hostPath);
  failureReason_ = HostReason(error);
  return DosErrorFor(error, Failing::kDirectory);
}

std::string DosDrive::TakeFailureReason() {
  std::string reason;
  reason.swap(failureReason_);
  return reason;
}

// The directory's facts and entries: the entries kept from an earlier
// search while the directory has not changed since, else read. Facts
// taken of its name before it was opened (examined) hold for it when its
// listing shows "." as the same inode; otherwise they are taken of the
// open directory, after the read, and the listing is not kept. One opened
// to examine it has no facts: it is told by the inode its listing gives
// "." on the root's device (by a status only when it lists no ".").
bool DosDrive::ReadListing(const OpenedDirectory& directory, HostFacts& facts,
                           SharedListing& listing) {
  if (directory.openedToExamine) {
    listing = searches_.NewListing();
    if (!tree_.ListDirectory(directory.fd, *listing)) return false;
    if (listing->selfInode == 0) return tree_.OpenFacts(directory.fd, facts);
    facts = HostFacts();
    facts.mode = S_IFDIR;
    facts.device = tree_.RootDevice();
    facts.inode = listing->selfInode;
    return true;
  }
  Timestamp clock = directory.clock;
  if (directory.factsTaken) {
    facts = directory.facts;
  } else {
    clock = tree_.ClockNow();
    if (!tree_.OpenFacts(directory.fd, facts)) return false;
  }
  const bool settled = tree_.TimesSettled(facts, clock);
  if (!directory.byName) {
    listing = listings_.Find(facts, settled);
    if (listing) return true;
  }
  if (directory.parked && hostCalls.lseek(directory.fd, 0, SEEK_SET) != 0) {
    return false;
  }
  listing = searches_.NewListing();
  if (!tree_.ListDirectory(directory.fd, *listing)) return false;
  if (directory.byName && (listing->selfInode != facts.inode ||
                           facts.device != tree_.RootDevice())) {
    return tree_.OpenFacts(directory.fd, facts);
  }
  CompareSelfInode(*listing, facts);
  // Listings handed on from search to search are kept nowhere else: the
  // one search that reads the directory again takes its listing from the
  // search before.
  if (settled && !deleteThroughSearches_) listings_.Keep(facts, listing);
  return true;
}

uint16_t DosDrive::FindFirst(const char* pattern, uint16_t attributes) {
  BeginCall();
  if (transfer_ == nullptr) return kDosPathNotFound;
  // The record now serves the new search: DOS forgets the old one.
  searches_.Close(*transfer_);
  DosPath& path = parsedPattern_;
  std::unique_ptr<Search> search = searches_.NewSearch();
  if (!ParseDosPath(pattern, path) || path.last.empty()) {
    failureReason_ = HostReason(ENOENT);
    return kDosPathNotFound;
  }
  search->dosDirectory.assign(pattern, path.last.data() - pattern);
  if (NamesLastShown(search->dosDirectory)) {
    lastShown_.HostPathInto(search->hostPath);
  } else if (lastSearched_.known &&
             search->dosDirectory == lastSearched_.dosDirectory) {
    search->hostPath = lastSearched_.hostPath;
  } else if (names_.HostPathOf(path.directories, search->hostPath) != kDosOk) {
    failureReason_ = HostReason(ENOENT);
    return kDosPathNotFound;
  }
  lastShown_.known = false;
  lastSearched_.known = true;
  lastSearched_.dosDirectory = search->dosDirectory;
  lastSearched_.hostPath = search->hostPath;
  // The search goes to BeginSearch; its path stays here.
  const std::string& hostPath = lastSearched_.hostPath;
  const auto failed = failedSearches_.find(hostPath);
  if (failed != failedSearches_.end()) {
    failureReason_ = failed->second.reason;
    return failed->second.code;
  }
  search->pattern = path.last;
  search->attributes = static_cast<uint8_t>(attributes & 0xFF);
  ReadPattern(*search);
  const uint16_t code = BeginSearch(std::move(search));
  if (code != kDosOk && code != kDosNoMoreFiles && code != kDosFileNotFound) {
    failedSearches_.emplace(hostPath, Failure{code, failureReason_});
  }
  return code;
}

// Whether dosDirectory, a pattern's directory with its separator, names
// the entry a search showed last.
bool DosDrive::NamesLastShown(std::string_view dosDirectory) const {
  return !dosDirectory.empty() &&
         (dosDirectory.back() == '\\' || dosDirectory.back() == '/') &&
         IsLastShown(dosDirectory.substr(0, dosDirectory.size() - 1));
}

uint16_t DosDrive::BeginSearch(std::unique_ptr<Search> search) {
  // A directory is opened from the root, so a directory moved out of the
  // drive meanwhile is not found: only the one a search just left is taken
  // over, still at its path, or with that search's listing handed on (its
  // subdirectories are again opened from the root).
  OpenedDirectory directory;
  ParkedDirectory parked;
  const bool taken = searches_.TakeParked(search->hostPath, parked);
  if (taken && parked.listing) {
    ForgetExamined();
    search->listing = std::move(parked.listing);
    search->table = std::move(parked.table);
    search->directory = parked.directory;
    return OpenSearch(std::move(search), parked.fd);
  }
  if (taken) {
    directory.fd = parked.fd;
    directory.parked = true;
    directory.factsTaken = parked.factsTaken;
    directory.clock = parked.clock;
    directory.facts = parked.facts;
  } else if (examined_.known && examined_.fd >= 0 &&
             examined_.hostPath == search->hostPath) {
    directory.fd = std::exchange(examined_.fd, -1);
    directory.openedToExamine = true;
  } else {
    directory.fd = tree_.OpenDirectory(search->hostPath);
    if (directory.fd < 0) return SearchFailure(errno, search->hostPath);
    if (examined_.known && examined_.hostPath == search->hostPath) {
      directory.byName = directory.factsTaken = true;
      directory.clock = examined_.clock;
      directory.facts = examined_.facts;
    }
  }
  ForgetExamined();
  const int fd = directory.fd;
  HostFacts facts;
  if (!ReadListing(directory, facts, search->listing)) {
    const uint16_t code = SearchFailure(errno, search->hostPath);
    hostCalls.close(fd);
    return code;
  }
  search->directory = IdentityOf(facts);
  return OpenSearch(std::move(search), fd);
}

// The search, its directory open on fd and listed, shows its first match.
uint16_t DosDrive::OpenSearch(std::unique_ptr<Search> search, int fd) {
  search->dotEntries = !search->hostPath.empty();
  search->shown = shown_.DirectoryAt(search->hostPath, search->directory);
  searches_.Open(std::move(search), fd, *transfer_);
  return NextMatch(*transfer_);
}

uint16_t DosDrive::FindNext() {
  BeginCall();
  if (transfer_ == nullptr) return kDosNoMoreFiles;
  return NextMatch(*transfer_);
}
}  // namespace posix
