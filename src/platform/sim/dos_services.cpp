// DOS on the virtual PC: drives with directory trees in memory, find first
// and find next with their state kept in the caller's record, deletion,
// the current directory and the command tail.
#include <string.h>

#include <algorithm>
#include <optional>

#include "platform/backend.h"
#include "platform/program.h"
#include "platform/shared/ascii_case.h"
#include "platform/shared/dos_wildcard.h"
#include "platform/shared/found_entry.h"
#include "platform/sim/machine/active_machine.h"

namespace sim {

namespace {
constexpr uint8_t kDeviceNotReady = 2;
constexpr uint16_t kDriveNotReady = kDosDeviceErrorBase + kDeviceNotReady;
constexpr size_t kCurrentDirectoryLimit = 63;  // and its NUL
// An entry with one of these attributes is found only if the search asks for that attribute;
// read-only is not among them, so it never keeps an entry out.
constexpr uint8_t kMatchedOnlyOnRequest =
    kAttrHidden | kAttrSystem | kAttrDirectory | kAttrVolumeLabel;

// The search state DOS keeps in the first 21 bytes of the record.
struct SearchState {
  // Indexes and a drive letter stand here instead of pointers: the record's bytes alone carry the
  // search on, so searches in separate records do not disturb each other.
  uint16_t directory;
  uint16_t nextEntry;
  char drive;
  uint8_t pattern[kEntryFormLength];
  uint8_t attributes;
  uint8_t marker[3];  // tells a record a search has filled
};
// StoreState copies the whole struct into that field and would overrun it otherwise.
static_assert(sizeof(SearchState) <= sizeof(FindRecord::searchState));
constexpr uint8_t kStateMarker[3] = {'V', 'P', 'C'};

std::string UpperCase(std::string text) {
  for (char& c : text) c = UpperAscii(c);
  return text;
}

bool HasWildcard(const std::string& name) {
  return name.find_first_of("*?") != std::string::npos;
}

bool SameName(const std::string& a, const std::string& b) {
  // Matching both ways makes a ? count only as itself: A? matches AB, but AB does not match A?.
  // Case and characters beyond the 8 and 3 make no difference.
  return DosNameMatches(a.c_str(), b.c_str()) &&
         DosNameMatches(b.c_str(), a.c_str());
}

std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = path.find('\\', start);
    parts.push_back(path.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// A DOS path taken apart: the drive, the directory it leads to, and its
// last part (a name or a pattern).
struct ResolvedPath {
  uint16_t error = kDosOk;
  char driveLetter = 0;
  Drive* drive = nullptr;
  int directory = 0;
  std::string lastPart;
};

int FindSubdirectory(const Drive& drive, int directory,
                     const std::string& name) {
  for (const DirectoryEntry& entry : drive.directories[directory].entries) {
    if (!entry.deleted && entry.directory >= 0 && SameName(entry.name, name))
      return entry.directory;
  }
  return -1;
}

int ParentOf(const Drive& drive, int directory) {
  for (const DirectoryEntry& entry : drive.directories[directory].entries) {
    // A directory without this entry gives -1, so a path cannot climb above it.
    if (entry.name == "..") return entry.directory;
  }
  return -1;
}

// Follows the directory parts of a path from where it starts.
bool WalkDirectories(const Drive& drive, const std::vector<std::string>& parts,
                     size_t count, int& directory) {
  for (size_t i = 0; i < count; ++i) {
    const std::string& part = parts[i];
    // Two backslashes in a row make an empty part. After a failure directory may be -1 or stand
    // partway, so it must not be used.
    if (part.empty() || HasWildcard(part)) return false;
    if (part == ".") continue;
    directory = part == ".." ? ParentOf(drive, directory)
                             : FindSubdirectory(drive, directory, part);
    if (directory < 0) return false;
  }
  return true;
}

ResolvedPath Resolve(const std::string& path) {
  Dos& dos = Machine().dos;
  ResolvedPath resolved;
  std::string rest = path;
  resolved.driveLetter = dos.currentDrive;
  if (rest.size() >= 2 && rest[1] == ':') {
    resolved.driveLetter = UpperCase(rest.substr(0, 1))[0];
    rest = rest.substr(2);
  }
  auto drive = dos.drives.find(resolved.driveLetter);
  if (drive == dos.drives.end()) {
    resolved.error = kDosPathNotFound;
    return resolved;
  }
  resolved.drive = &drive->second;
  if (resolved.drive->notReady) {
    resolved.error = kDriveNotReady;
    return resolved;
  }
  std::vector<std::string> parts;
  if (!rest.empty() && rest[0] == '\\') {
    parts = SplitPath(rest.substr(1));
  } else {
    parts = SplitPath(rest);
    // Splitting an empty current directory would add an empty part, which WalkDirectories refuses.
    // With SUB current, X.TXT becomes the parts SUB and X.TXT: one is walked and X.TXT stays last.
    if (!resolved.drive->currentDirectory.empty()) {
      std::vector<std::string> base =
          SplitPath(resolved.drive->currentDirectory);
      parts.insert(parts.begin(), base.begin(), base.end());
    }
  }
  resolved.lastPart = parts.back();
  // The walk starts at directory 0 and leaves the last part alone, since that may be a pattern or
  // a name that does not exist. A trailing backslash makes it empty, which counts as path not
  // found.
  if (!WalkDirectories(*resolved.drive, parts, parts.size() - 1,
                       resolved.directory) ||
      resolved.lastPart.empty()) {
    resolved.error = kDosPathNotFound;
  }
  return resolved;
}

// Counts the call and lets an armed fault or DOS Ctrl-C strike.
std::optional<uint16_t> CountCall(DosCall call) {
  VirtualPc& pc = Machine();
  Dos& dos = pc.dos;
  ++dos.totalCalls;
  // The call is counted first, so an event set to 1 strikes at the first call. The break does not
  // return, so the call itself has no effect.
  if (dos.totalCalls == pc.events.dosBreakBeforeDosCall) EndProcessOnBreak();
  // Counted from 1 for each kind of call; calls that an armed fault makes fail count too.
  const int nth = ++dos.callCounts[call];
  for (const CallFault& fault : dos.callFaults) {
    if (fault.call == call && fault.nth == nth) return fault.code;
  }
  return std::nullopt;
}

SearchState LoadState(const FindRecord* record) {
  SearchState state;
  memcpy(&state, record->searchState, sizeof state);
  return state;
}

void StoreState(FindRecord* record, const SearchState& state) {
  memcpy(record->searchState, &state, sizeof state);
}

FindRecord* TransferRecord() {
  return static_cast<FindRecord*>(Machine().dos.transferAddress);
}

bool EntryMatches(const DirectoryEntry& entry, const SearchState& state) {
  if (entry.deleted) return false;
  // What remains are the entry's special attributes the search did not ask for: a hidden directory
  // needs both bits among the search's attributes.
  if (entry.attribute & kMatchedOnlyOnRequest & ~state.attributes) return false;
  uint8_t form[kEntryFormLength];
  ToEntryForm(entry.name.c_str(), form);
  return EntryFormMatches(state.pattern, form);
}

// Finds the next matching entry from the record's state and describes it.
uint16_t ContinueSearch(FindRecord* record) {
  SearchState state = LoadState(record);
  // In a record no search has filled, the drive and the directory index would be arbitrary bytes.
  if (memcmp(state.marker, kStateMarker, sizeof kStateMarker) != 0)
    return kDosNoMoreFiles;
  auto drive = Machine().dos.drives.find(state.drive);
  if (drive == Machine().dos.drives.end()) return kDosNoMoreFiles;
  if (drive->second.notReady) return kDriveNotReady;
  const Directory& directory = drive->second.directories[state.directory];
  while (state.nextEntry < directory.entries.size()) {
    // Stepping past the entry before testing it makes the stored position the one after the match.
    // With A.TXT, B.DOC and C.TXT and the pattern *.TXT, find first stores 1 and find next stores
    // 3.
    const DirectoryEntry& entry = directory.entries[state.nextEntry++];
    if (!EntryMatches(entry, state)) continue;
    StoreState(record, state);
    DescribeFoundEntry(*record, entry.attribute, entry.name);
    return kDosOk;
  }
  return kDosNoMoreFiles;
}

DirectoryEntry* FindEntry(const ResolvedPath& resolved) {
  for (DirectoryEntry& entry :
       resolved.drive->directories[resolved.directory].entries) {
    if (!entry.deleted && entry.name != "." && entry.name != ".." &&
        SameName(entry.name, resolved.lastPart))
      return &entry;
  }
  return nullptr;
}
}  // namespace

}  // namespace sim

using sim::Machine;

void DosSetTransferAddress(FindRecord* record) {
  Machine().dos.transferAddress = record;
}

uint16_t DosFindFirst(const char* pattern, uint16_t attributes) {
  if (auto fault = sim::CountCall(sim::DosCall::kFindFirst)) return *fault;
  const sim::ResolvedPath resolved = sim::Resolve(pattern);
  if (resolved.error != kDosOk) return resolved.error;
  const sim::Directory& directory =
      resolved.drive->directories[resolved.directory];
  // This comes before the record is touched, so such a fault leaves the state of an earlier search
  // in place.
  auto fault = Machine().dos.searchFaults.find(directory.path);
  if (fault != Machine().dos.searchFaults.end()) return fault->second;
  FindRecord* record = sim::TransferRecord();
  sim::SearchState state;
  state.drive = resolved.driveLetter;
  ::ToEntryForm(resolved.lastPart.c_str(), state.pattern);
  state.attributes = static_cast<uint8_t>(attributes);
  state.directory = static_cast<uint16_t>(resolved.directory);
  state.nextEntry = 0;
  memcpy(state.marker, sim::kStateMarker, sizeof state.marker);
  // ContinueSearch takes its state from the record, so it must be stored before the call; starting
  // at entry 0 lets find first and find next share one loop.
  sim::StoreState(record, state);
  return sim::ContinueSearch(record);
}

uint16_t DosFindNext() {
  if (auto fault = sim::CountCall(sim::DosCall::kFindNext)) return *fault;
  return sim::ContinueSearch(sim::TransferRecord());
}

uint16_t DosDeleteFile(const char* path) {
  if (auto fault = sim::CountCall(sim::DosCall::kDelete)) return *fault;
  const sim::ResolvedPath resolved = sim::Resolve(path);
  if (resolved.error != kDosOk) return resolved.error;
  if (sim::HasWildcard(resolved.lastPart)) return kDosFileNotFound;
  sim::DirectoryEntry* entry = sim::FindEntry(resolved);
  if (entry == nullptr) return kDosFileNotFound;
  const std::string fullPath =
      resolved.drive->directories[resolved.directory].path + "\\" + entry->name;
  // The key holds the entry's stored name, not the caller's spelling, and an armed fault wins over
  // the attribute check below.
  auto fault = Machine().dos.deletionFaults.find(fullPath);
  if (fault != Machine().dos.deletionFaults.end()) return fault->second;
  if (entry->attribute & (kAttrReadOnly | kAttrDirectory | kAttrVolumeLabel))
    return kDosAccessDenied;
  // The entry is marked and not erased because a search under way keeps its place by index:
  // erasing it would shift the next entry into a place already passed.
  entry->deleted = true;
  Machine().dos.deletedPaths.push_back(fullPath);
  return kDosOk;
}

// On DOS every program has an extension.
bool DosProgramsHaveNoExtension() {
  return Machine().dos.programsHaveNoExtension;
}

uint8_t DosCurrentDrive() {
  return static_cast<uint8_t>(Machine().dos.currentDrive - 'A');
}

uint16_t DosCurrentDirectory(uint8_t drive, char path[64]) {
  sim::Dos& dos = Machine().dos;
  // 0 is the current drive and 1 is A, so 3 gives 'A' + 2, which is C; DosCurrentDrive instead
  // returns 0 for A.
  const char letter =
      drive == 0 ? dos.currentDrive : static_cast<char>('A' + drive - 1);
  auto found = dos.drives.find(letter);
  if (found == dos.drives.end()) return kDosInvalidDrive;
  if (found->second.notReady) return sim::kDriveNotReady;
  const std::string& current = found->second.currentDirectory;
  // At most 63 characters are copied, so the closing NUL lands at path[63] at the latest, the last
  // byte of the caller's buffer.
  const size_t length = std::min(current.size(), sim::kCurrentDirectoryLimit);
  memcpy(path, current.data(), length);
  path[length] = '\0';
  return kDosOk;
}

// The DOS code is all there is to say.
void DosWriteFailureReason() {}
