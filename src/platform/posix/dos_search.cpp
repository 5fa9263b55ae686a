// Find first and find next over drive C:.
#include <dirent.h>
#include <string.h>

#include "platform/backend.h"
#include "platform/dos_wildcard.h"
#include "platform/posix/directory_opener.h"
#include "platform/posix/dos_path.h"
#include "platform/posix/host_drive.h"
#include "platform/posix/host_name_match.h"
#include "platform/posix/name_table_cache.h"
#include "platform/posix/search_snapshot.h"

namespace {
// An entry carrying one of these bits is shown only to a search that asks for that bit. Read-only
// is not among them, so it never hides an entry.
constexpr uint8_t kAttributesThatMustBeAsked =
    kAttrHidden | kAttrSystem | kAttrDirectory;
// 8 name characters, the dot and 3 extension characters.
constexpr size_t kNameLimit = 12;

// Borrowed, not owned: both find calls look up their search through this record and write the
// result into it, so it must stay valid until another is set.
FindRecord* transferRecord = nullptr;

// The attribute a directory entry's type alone tells, before any stat.
uint8_t AttributesByType(uint8_t type, const std::string& hostName) {
  uint8_t attributes = posix::IsHiddenName(hostName) ? kAttrHidden : 0;
  if (type == DT_DIR) return attributes | kAttrDirectory;
  if (type == DT_REG || type == DT_UNKNOWN) return attributes;
  return attributes | kAttrSystem;
}

// Each such bit the entry has must be asked for: a hidden directory stays out of a search for
// directories alone, because its hidden bit survives the mask.
bool Excluded(uint8_t attributes, uint8_t asked) {
  return (attributes & kAttributesThatMustBeAsked & ~asked) != 0;
}

// The entry's DOS attributes and identity; false when it is gone or must
// not be shown.
bool EntryAttributes(const posix::SearchSnapshot& search, uint32_t position,
                     uint8_t& attributes, posix::EntryIdentity& identity) {
  const uint32_t entry = search.entries[position];
  // The dot markers are no table indices, so they must leave before the lookup below; identity
  // stays untouched for them.
  if (entry >= posix::SearchSnapshot::kDotDotEntry) {
    attributes = kAttrDirectory;
    return !Excluded(attributes, search.attributes);
  }
  const std::string& hostName = search.table->HostName(entry);
  const uint8_t type = search.types[position];
  attributes = AttributesByType(type, hostName);
  if (Excluded(attributes, search.attributes)) return false;
  // Links, devices, FIFOs and sockets are told by type alone; files and
  // directories need the stat for read-only and mount points.
  if (type != DT_REG && type != DT_DIR && type != DT_UNKNOWN) return true;
  posix::HostFacts facts;
  if (!posix::ReadEntryFacts(search.dirFd, hostName, facts)) return false;
  identity = posix::IdentityOf(facts);
  attributes = posix::DosAttributes(facts, hostName);
  // Tested again because the facts can add bits the type did not tell: a DT_UNKNOWN entry passes
  // the first test like a regular file and may prove to be a directory.
  return !Excluded(attributes, search.attributes);
}

// A table name is returned as a pointer into the table's own string, so it must be used before the
// search is closed.
const char* EntryDosName(const posix::SearchSnapshot& search, uint32_t entry) {
  if (entry == posix::SearchSnapshot::kDotEntry) return ".";
  if (entry == posix::SearchSnapshot::kDotDotEntry) return "..";
  return search.table->DosName(entry).c_str();
}

void Describe(FindRecord& record, const char* dosName, uint8_t attributes) {
  record.attribute = attributes;
  memset(record.time, 0, sizeof record.time);
  memset(record.date, 0, sizeof record.date);
  memset(record.size, 0, sizeof record.size);
  memset(record.name, 0, sizeof record.name);
  // strncpy writes no terminator after a full 12-character name, so the zeroing above must come
  // first.
  strncpy(record.name, dosName, kNameLimit);
}

// Walks the snapshot from the record's saved position and tests names before attributes, which may
// cost a stat. The first entry to pass every test fills the record.
uint16_t NextMatch(FindRecord& record) {
  uint32_t position = 0;
  posix::SearchSnapshot* search = posix::FindSearch(record, position);
  if (search == nullptr) return kDosNoMoreFiles;
  while (position < search->entries.size()) {
    const uint32_t current = position++;
    const uint32_t entry = search->entries[current];
    const char* dosName = EntryDosName(*search, entry);
    if (!DosNameMatches(search->pattern.c_str(), dosName)) continue;
    // The alias may end in an extension the real name does not have.
    if (entry < posix::SearchSnapshot::kDotDotEntry &&
        !posix::HostNameMatches(search->pattern,
                                search->table->HostName(entry))) {
      continue;
    }
    uint8_t attributes = 0;
    posix::EntryIdentity identity;
    if (!EntryAttributes(*search, current, attributes, identity)) continue;
    if (entry < posix::SearchSnapshot::kDotDotEntry) {
      search->table->RecordShown(entry, identity, search->directory);
    }
    Describe(record, dosName, attributes);
    // The position already lies past the entry shown, so the next call resumes behind it: a match
    // at index 4 stores 5.
    posix::SetSearchPosition(record, position);
    return kDosOk;
  }
  posix::CloseSearch(record);
  return kDosNoMoreFiles;
}

// The directory's entries as they stand, listed afresh.
std::unique_ptr<posix::SearchSnapshot> TakeSnapshot(
    const std::string& hostPath) {
  posix::OpenDirectory directory;
  if (posix::OpenHostPath(hostPath, directory) != kDosOk) return nullptr;
  posix::DirectoryListing listing;
  if (!posix::ListDirectory(directory.fd(), listing)) return nullptr;
  auto search = std::make_unique<posix::SearchSnapshot>();
  std::vector<uint32_t> listed;
  search->table =
      posix::NameTableWithListing(directory.hostPath(), listing, listed);
  if (!directory.isRoot()) {
    // Entries and types are read by the same position, so the dot entries go into both lists,
    // ahead of the listing's own. The root gets none.
    search->entries = {posix::SearchSnapshot::kDotEntry,
                       posix::SearchSnapshot::kDotDotEntry};
    search->types = {DT_DIR, DT_DIR};
  }
  search->entries.insert(search->entries.end(), listed.begin(), listed.end());
  search->types.insert(search->types.end(), listing.types.begin(),
                       listing.types.end());
  posix::HostFacts facts;
  if (!posix::ReadOpenFacts(directory.fd(), facts)) return nullptr;
  search->directory = posix::IdentityOf(facts);
  // Released only after the last step that can fail; until then an early return leaves the
  // descriptor with directory.
  search->dirFd = directory.Release();
  search->hostPath = hostPath;
  return search;
}
}  // namespace

void DosSetTransferAddress(FindRecord* record) { transferRecord = record; }

// Also delivers the first match, so a directory without one gives kDosNoMoreFiles here already.
// When the new search fails to start, the old one is closed all the same.
uint16_t DosFindFirst(const char* pattern, uint16_t attributes) {
  if (transferRecord == nullptr) return kDosPathNotFound;
  // The record now serves the new search: DOS forgets the old one.
  posix::CloseSearch(*transferRecord);
  posix::DosPath path;
  if (!posix::ParseDosPath(pattern, path) || path.last.empty()) {
    return kDosPathNotFound;
  }
  std::string hostPath;
  const uint16_t found = posix::FindHostDirectory(path.directories, hostPath);
  if (found != kDosOk) return found;
  auto search = posix::TakeOverClosedSearch(hostPath);
  if (!search) search = TakeSnapshot(hostPath);
  if (!search) return kDosPathNotFound;
  // A search taken over was set up for an earlier call, so pattern and attributes are set on both
  // paths.
  search->pattern = path.last;
  search->attributes = static_cast<uint8_t>(attributes & 0xFF);
  posix::OpenSearch(std::move(search), *transferRecord);
  return NextMatch(*transferRecord);
}

uint16_t DosFindNext() {
  if (transferRecord == nullptr) return kDosNoMoreFiles;
  return NextMatch(*transferRecord);
}
