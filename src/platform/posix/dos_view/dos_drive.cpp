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
#include "platform/posix/files/host_name.h"
#include "platform/posix/files/host_reason.h"
#include "platform/shared/dos_wildcard.h"
#include "platform/shared/found_entry.h"

namespace posix {
namespace {
constexpr uint8_t kAttributesThatMustBeAsked =
    kAttrHidden | kAttrSystem | kAttrDirectory;

// An entry's DOS attributes, as the entry rules class it: whatever the
// DOS side must not take for a plain file of the drive is a system entry.
uint8_t AttributesOf(const EntryClass& entry) {
  using Kind = EntryClass::Kind;
  uint8_t attributes = 0;
  if (entry.hidden) attributes |= kAttrHidden;
  if (entry.readOnly) attributes |= kAttrReadOnly;
  if (entry.kind == Kind::kDirectory) attributes |= kAttrDirectory;
  if (entry.kind == Kind::kPlainFile && entry.complete) {
    attributes |= kAttrArchive;
  }
  if (entry.kind == Kind::kOther || entry.elsewhere) attributes |= kAttrSystem;
  return attributes;
}

// DOS's own rule: hidden, system and directory entries only for a search
// that asks for them.
bool Excluded(uint8_t attributes, uint8_t asked) {
  return (attributes & kAttributesThatMustBeAsked & ~asked) != 0;
}

const char* DotName(uint32_t position) { return position == 0 ? "." : ".."; }
}  // namespace

void DosDrive::Memo::Forget() {
  listings.Clear();
  lastShown.known = false;
  lastSearched.known = false;
  patternsRead.clear();
  ForgetExamined();
  selfInode = SelfInode::kUnknown;
  startHost.reset();
}

// Everything learnt of the tree so far: the root moves or goes.
void DosDrive::ForgetTree() {
  readAhead_.Forget();
  searches_.CloseAll();
  memo_.Forget();
  failedSearches_.clear();
  brokenSearches_.clear();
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
// pattern (NextMatch asks that first of every entry), can be shown: by its
// name, or by an alias where the DOS side cannot hold the name. The real
// name alone decides the match; an alias only carries it to the DOS side
// and back (the user is shown the real name), so an alias's own extension
// (data.bakery is DATABA~1.BAK, back\slash.bé BACKSL~1.BÉ) never counts.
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
  return !shown.empty();
}

// Reads the search's pattern for host names, for "." and "..", and for
// what it passes over, taking a reading kept from a search before.
void DosDrive::ReadPattern(Search& search) {
  std::vector<PatternReading>& read = memo_.patternsRead;
  const PatternReading* reading = nullptr;
  for (const PatternReading& known : read) {
    if (known.pattern == search.pattern) reading = &known;
  }
  if (reading == nullptr) {
    if (read.size() == kPatternsKept || !memo_.on) read.clear();
    PatternReading& added = read.emplace_back();
    added.pattern = search.pattern;
    added.host = HostPattern(search.pattern, hostExtension_);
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
                                    EntryClass& entry, uint8_t& attributes,
                                    uint16_t& failure) {
  if (search.dotEntries && position < 2) {
    entry = EntryClass();
    entry.kind = EntryClass::Kind::kDirectory;
    attributes = kAttrDirectory;
    return Excluded(attributes, search.attributes) ? Verdict::kExclude
                                                   : Verdict::kShow;
  }
  const uint32_t index = position - (search.dotEntries ? 2 : 0);
  const std::string& hostName = search.listing->names[index];
  const uint8_t type = search.listing->types[index];
  entry = ClassByType(hostName, type);
  attributes = AttributesOf(entry);
  if (Excluded(attributes, search.attributes)) return Verdict::kExclude;
  if (entry.kind == EntryClass::Kind::kDirectory &&
      IsTheTrash(search, hostName)) {
    return Verdict::kExclude;
  }
  if (entry.complete) return Verdict::kShow;
  // In a batch run a search for directories shows a plain file by its
  // listed type alone, as a plain file (whether it is read-only is not
  // looked at): the walk enters only directories, and deletions go
  // through the search for files that showed their file, so this one
  // records none as shown.
  if (type == DT_REG && deleteThroughSearches_ &&
      (search.attributes & kAttrDirectory) != 0) {
    attributes |= kAttrArchive;
    return Verdict::kShow;
  }
  if (type == DT_DIR && OpenToExamine(search, hostName)) {
    return Verdict::kShow;
  }
  HostFacts facts;
  // Read ahead, a file was examined as this search would examine it.
  const HostFacts* ahead =
      type == DT_DIR ? nullptr : search.listing->ExaminedAhead(index);
  if (ahead != nullptr) {
    facts = *ahead;
  } else {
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
  }
  // The entry listed under the name is gone, and another came after the
  // listing: it is no entry of this search.
  const DirectoryListing& listing = *search.listing;
  if (!S_ISDIR(facts.mode) &&
      !HeldByListing(facts,
                     ListedEntry{listing.ownInodes ? listing.inodes[index] : 0,
                                 listing.readAt})) {
    return Verdict::kGone;
  }
  entry = ClassByFacts(hostName, facts, tree_);
  attributes = AttributesOf(entry);
  if (Excluded(attributes, search.attributes)) return Verdict::kExclude;
  if (type == DT_UNKNOWN && entry.kind == EntryClass::Kind::kDirectory &&
      IsTheTrash(search, hostName)) {
    return Verdict::kExclude;
  }
  if (MayBeShownForDeletion(entry)) {
    search.shown->files[hostName] = IdentityOf(facts);
  }
  return Verdict::kShow;
}

// Whether the subdirectory hostName of the search's directory is the trash
// files go to, or lies in it: a walk started above the trash passes it over.
bool DosDrive::IsTheTrash(const Search& search, const std::string& hostName) {
  const std::string& trash = removal_.TrashPath();
  if (trash.empty()) return false;
  JoinHostPathInto(hostPathScratch_, search.hostPath, hostName);
  return InTrash(hostPathScratch_, trash, tree_);
}

// A subdirectory is examined by its name; the walk then searches it next,
// so its facts are kept for that search, which opens it from the root.
bool DosDrive::ExamineDirectory(const Search& search, int dirFd,
                                const std::string& hostName, HostFacts& facts) {
  const Timestamp clock = tree_.ClockNow();
  if (!tree_.EntryFacts(dirFd, hostName, facts)) return false;
  if (memo_.on && S_ISDIR(facts.mode)) {
    ExaminedDirectory& examined = memo_.examined;
    memo_.ForgetExamined();
    examined.known = true;
    JoinHostPathInto(examined.hostPath, search.hostPath, hostName);
    examined.clock = clock;
    examined.facts = facts;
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
  // Read ahead, each directory is taken after the walk examined its name.
  if (!memo_.on || !deleteThroughSearches_ || readAhead_.On() ||
      memo_.selfInode != SelfInode::kAsStatus) {
    return false;
  }
  std::string hostPath = JoinedHostPath(search.hostPath, hostName);
  OwnedFd fd = tree_.OpenDirectory(hostPath);
  if (!fd.IsOpen()) return false;
  ExaminedDirectory& examined = memo_.examined;
  memo_.ForgetExamined();
  examined.known = true;
  examined.hostPath = std::move(hostPath);
  examined.fd = std::move(fd);
  return true;
}

// Whether the file system lists "." with the inode a status of the
// directory gives: once it does not, never again in this run.
void DosDrive::CompareSelfInode(const DirectoryListing& listing,
                                const HostFacts& facts) {
  if (listing.selfInode == 0 || listing.selfInode != facts.inode) {
    memo_.selfInode = SelfInode::kOther;
  } else if (memo_.selfInode == SelfInode::kUnknown) {
    memo_.selfInode = SelfInode::kAsStatus;
  }
}

// A file a search for files matched but the program never takes: one it
// is not shown (hidden, no plain file, on another file system), or one it
// is shown read-only.
void DosDrive::CountIfProtected(const Search& search, const EntryClass& entry) {
  if ((search.attributes & kAttrDirectory) == 0 && NeverGoes(entry)) {
    ++left_.protectedFiles;
  }
}

// A directory a search for directories met behind a mount point (or of
// another file system), which no walk enters. Each search for directories
// of a walk lists a directory once.
void DosDrive::CountIfMountPoint(const Search& search,
                                 const EntryClass& entry) {
  if ((search.attributes & kAttrDirectory) != 0 &&
      entry.kind == EntryClass::Kind::kDirectory && entry.elsewhere) {
    ++left_.mountPoints;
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
      !SplitAtLastDot(hostName).hasExtension) {
    return;
  }
  // Mount points are never walked, /e or not: counted as such.
  HostFacts facts;
  const int dirFd = searches_.DirectoryFd(search);
  if (dirFd >= 0 && tree_.EntryFacts(dirFd, hostName, facts) &&
      S_ISDIR(facts.mode)) {
    ++(tree_.IsOnDrive(facts) ? left_.directoriesWithExtension
                              : left_.mountPoints);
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
    EntryClass entry;
    uint8_t attributes = 0;
    uint16_t failure = kDosOk;
    const Verdict verdict =
        Examine(*search, current, entry, attributes, failure);
    if (verdict == Verdict::kExclude || verdict == Verdict::kShow) {
      CountIfProtected(*search, entry);
      CountIfMountPoint(*search, entry);
    }
    if (verdict == Verdict::kExclude || verdict == Verdict::kGone) continue;
    if (verdict == Verdict::kFail) {
      // Never ends as if the search were complete.
      brokenSearches_[search->hostPath] = failureReason_;
      searches_.Close(record);
      return failure;
    }
    DescribeFoundEntry(record, attributes, shown);
    LastShown& last = memo_.lastShown;
    last.known = memo_.on && current >= dots;
    if (current >= dots) search->lastShown = current - dots;
    if (last.known) {
      last.dosPath.assign(search->dosDirectory).append(shown);
      last.hostPath = search->hostPath;
      last.hostName = search->listing->names[current - dots];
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
bool DosDrive::ReadListing(const std::string& hostPath,
                           const OpenedDirectory& directory, HostFacts& facts,
                           SharedListing& listing) {
  if (directory.openedToExamine) {
    listing = searches_.NewListing();
    if (!tree_.ListDirectory(directory.fd.get(), *listing)) return false;
    ExpectSubdirectories(hostPath, *listing);
    if (listing->selfInode == 0) {
      return tree_.OpenFacts(directory.fd.get(), facts);
    }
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
    if (!tree_.OpenFacts(directory.fd.get(), facts)) return false;
  }
  const bool settled = tree_.TimesSettled(facts, clock);
  if (memo_.on && !directory.byName) {
    listing = memo_.listings.Find(facts, settled);
    if (listing) return true;
  }
  if (directory.parked &&
      hostCalls.lseek(directory.fd.get(), 0, SEEK_SET) != 0) {
    return false;
  }
  listing = searches_.NewListing();
  if (!tree_.ListDirectory(directory.fd.get(), *listing)) return false;
  ExpectSubdirectories(hostPath, *listing);
  if (directory.byName && (listing->selfInode != facts.inode ||
                           facts.device != tree_.RootDevice())) {
    if (!tree_.OpenFacts(directory.fd.get(), facts)) return false;
    NoteWhoseInodes(*listing, facts);
    return true;
  }
  CompareSelfInode(*listing, facts);
  NoteWhoseInodes(*listing, facts);
  // Listings handed on from search to search are kept nowhere else: the
  // one search that reads the directory again takes its listing from the
  // search before.
  if (memo_.on && settled && !deleteThroughSearches_) {
    memo_.listings.Keep(facts, listing);
  }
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
  LastShown& shown = memo_.lastShown;
  LastSearched& searched = memo_.lastSearched;
  if (NamesLastShown(search->dosDirectory)) {
    JoinHostPathInto(search->hostPath, shown.hostPath, shown.hostName);
  } else if (searched.known && search->dosDirectory == searched.dosDirectory) {
    search->hostPath = searched.hostPath;
  } else if (names_.HostPathOf(path.directories, search->hostPath) != kDosOk) {
    failureReason_ = HostReason(ENOENT);
    return kDosPathNotFound;
  }
  shown.known = false;
  searched.known = memo_.on;
  searched.dosDirectory = search->dosDirectory;
  searched.hostPath = search->hostPath;
  // The search goes to BeginSearch; its path stays here.
  const std::string& hostPath = searched.hostPath;
  const auto failed = failedSearches_.find(hostPath);
  if (failed != failedSearches_.end()) {
    failureReason_ = failed->second.reason;
    return failed->second.code;
  }
  search->pattern = path.last;
  search->attributes = static_cast<uint8_t>(attributes & 0xFF);
  ReadPattern(*search);
  ExamineAheadFor(*search);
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
  ExaminedDirectory& examined = memo_.examined;
  if (taken && parked.listing) {
    memo_.ForgetExamined();
    search->listing = std::move(parked.listing);
    search->table = std::move(parked.table);
    search->directory = parked.directory;
    return OpenSearch(std::move(search), std::move(parked.fd));
  }
  if (taken) {
    directory.fd = std::move(parked.fd);
    directory.parked = true;
    directory.factsTaken = parked.factsTaken;
    directory.clock = parked.clock;
    directory.facts = parked.facts;
  } else if (examined.known && examined.fd.IsOpen() &&
             examined.hostPath == search->hostPath) {
    directory.fd = std::move(examined.fd);
    directory.openedToExamine = true;
  } else if (!TakeReadAhead(search->hostPath, directory)) {
    directory.fd = tree_.OpenDirectory(search->hostPath);
    if (!directory.fd.IsOpen()) return SearchFailure(errno, search->hostPath);
    if (examined.known && examined.hostPath == search->hostPath) {
      directory.byName = directory.factsTaken = true;
      directory.clock = examined.clock;
      directory.facts = examined.facts;
    }
  }
  memo_.ForgetExamined();
  HostFacts facts;
  if (!ReadListing(search->hostPath, directory, facts, search->listing)) {
    return SearchFailure(errno, search->hostPath);
  }
  search->directory = IdentityOf(facts);
  return OpenSearch(std::move(search), std::move(directory.fd));
}

// The directory at hostPath as it was read ahead, into directory, where
// it is still the entry the walk examined by its name just now; its
// listing is kept for the search while it is current. False when none
// was read ahead, or another stands there.
bool DosDrive::TakeReadAhead(const std::string& hostPath,
                             OpenedDirectory& directory) {
  if (!readAhead_.On()) return false;
  DirectoryAhead ahead;
  if (!readAhead_.Take(hostPath, ahead)) return false;
  const ExaminedDirectory& examined = memo_.examined;
  if (!examined.known || examined.fd.IsOpen() ||
      examined.hostPath != hostPath ||
      !(IdentityOf(examined.facts) == IdentityOf(ahead.facts))) {
    return false;
  }
  if (tree_.TimesSettled(ahead.facts, ahead.clock)) {
    memo_.listings.Keep(ahead.facts, std::move(ahead.listing));
  }
  directory.fd = std::move(ahead.fd);
  directory.parked = directory.factsTaken = true;
  directory.clock = examined.clock;
  directory.facts = examined.facts;
  return true;
}

// A search for files: the files read ahead that its pattern matches are
// examined ahead too, for the searches to come.
void DosDrive::ExamineAheadFor(const Search& search) {
  if (!readAhead_.On() || (search.attributes & kAttrDirectory) != 0 ||
      search.pattern == examinedAheadFor_) {
    return;
  }
  examinedAheadFor_ = search.pattern;
  readAhead_.ExamineFilesMatching(
      [pattern = search.hostPattern](std::string_view hostName) {
        return pattern.Matches(hostName);
      });
}

// The search, its directory open on fd and listed, shows its first match.
uint16_t DosDrive::OpenSearch(std::unique_ptr<Search> search, OwnedFd fd) {
  search->dotEntries = !search->hostPath.empty();
  search->shown = shown_.DirectoryAt(search->hostPath, search->directory);
  searches_.Open(std::move(search), std::move(fd), *transfer_);
  return NextMatch(*transfer_);
}

uint16_t DosDrive::FindNext() {
  BeginCall();
  if (transfer_ == nullptr) return kDosNoMoreFiles;
  return NextMatch(*transfer_);
}
}  // namespace posix
