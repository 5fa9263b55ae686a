/*
 * Maps each caller's find record to an open search through a slot number and a generation, both
 * kept in the record's bytes. Open fills a slot and stamps the record, Find and Close resolve the
 * record again through SlotOf, and Close empties the slot for reuse. Hold and LetGo keep the count
 * of descriptors in step with the searches that have one, and DirectoryFd reopens on demand. What
 * a closed search leaves behind goes three ways: its directory is parked for TakeParked, its
 * cleared object waits for NewSearch and an unshared listing for NewListing.
 */
#include "platform/posix/dos_view/search_table.h"

#include <errno.h>
#include <string.h>
#include <unistd.h>

#include <utility>

#include "platform/posix/files/least_recently_used.h"

namespace posix {
namespace {
// The record's 21-byte search state: a mark, the slot, the slot's
// generation when the search opened, and the position of the next entry.
constexpr uint8_t kStateMark = 'V';
constexpr int kSlotAt = 1;
constexpr int kGenerationAt = 5;
constexpr int kPositionAt = 9;
// The position takes bytes 9 to 12, so the state must have at least 13.
static_assert(kPositionAt + 4 <= sizeof(FindRecord::searchState));

uint32_t ReadNumber(const FindRecord& record, int at) {
  uint32_t value;
  // Copied bytewise because offsets 1, 5 and 9 are not aligned for a 32-bit read.
  memcpy(&value, record.searchState + at, sizeof value);
  return value;
}

void WriteNumber(FindRecord& record, int at, uint32_t value) {
  memcpy(record.searchState + at, &value, sizeof value);
}
}  // namespace

void Search::Clear() {
  static_cast<SearchState&>(*this) = SearchState();
  hostPath.clear();
  pattern.clear();
  dosDirectory.clear();
  // This does not lower descriptors_, so the descriptor must have been let go or moved out, and
  // counted off, before Clear.
  fd_.Reset();
  lastUse_ = 0;
}

std::unique_ptr<Search> SearchTable::NewSearch() {
  if (!spare_) return std::make_unique<Search>();
  return std::move(spare_);
}

SearchTable::Slot* SearchTable::SlotOf(const FindRecord& record) {
  if (record.searchState[0] != kStateMark) return nullptr;
  const uint32_t index = ReadNumber(record, kSlotAt);
  if (index >= slots_.size()) return nullptr;
  Slot& slot = slots_[index];
  // A slot reused since the record was written has a higher generation: a record stamped 1 finds
  // nothing once the slot's next search is stamped 2. The pointer returned lasts only until slots_
  // grows or is cleared.
  if (!slot.search || slot.generation != ReadNumber(record, kGenerationAt)) {
    return nullptr;
  }
  return &slot;
}

void SearchTable::Hold(Search& search, OwnedFd fd) {
  // With 16 held, the oldest goes before the new one is stored, so the count stays at 16. The
  // search must not hold a descriptor yet, or it would be counted twice.
  if (descriptors_ >= kDescriptorsHeld) LetGoOldest();
  search.fd_ = std::move(fd);
  ++descriptors_;
}

void SearchTable::LetGo(Search& search) {
  if (!search.fd_.IsOpen()) return;
  search.fd_.Reset();
  --descriptors_;
}

void SearchTable::LetGoOldest() {
  const auto oldest = LeastRecentlyUsed(
      slots_, [](const Slot& slot) { return slot.search->lastUse_; },
      [](const Slot& slot) {
        // Free slots have no search, so null is tested first; the key above reads lastUse_ without
        // a test of its own.
        return slot.search != nullptr && slot.search->fd_.IsOpen();
      });
  if (oldest != slots_.end()) LetGo(*oldest->search);
}

void SearchTable::Open(std::unique_ptr<Search> search, OwnedFd fd,
                       FindRecord& record) {
  uint32_t index;
  if (freeSlots_.empty()) {
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  } else {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  }
  Slot& slot = slots_[index];
  slot.search = std::move(search);
  slot.search->lastUse_ = ++useCounter_;
  Hold(*slot.search, std::move(fd));
  // Close leaves the generation in the slot, so a reused slot counts on from it; a new slot's
  // first search gets 1.
  ++slot.generation;
  memset(record.searchState, 0, sizeof record.searchState);
  record.searchState[0] = kStateMark;
  WriteNumber(record, kSlotAt, index);
  WriteNumber(record, kGenerationAt, slot.generation);
  WriteNumber(record, kPositionAt, 0);
}

Search* SearchTable::Find(const FindRecord& record, uint32_t& position) {
  Slot* slot = SlotOf(record);
  if (slot == nullptr) return nullptr;
  // Being looked up counts as use, which puts this search last in line to lose its descriptor.
  slot->search->lastUse_ = ++useCounter_;
  position = ReadNumber(record, kPositionAt);
  return slot->search.get();
}

void SearchTable::SetPosition(FindRecord& record, uint32_t position) {
  WriteNumber(record, kPositionAt, position);
}

// A record whose search has ended resolves to no slot, so closing it twice does nothing.
void SearchTable::Close(const FindRecord& record) {
  Slot* slot = SlotOf(record);
  if (slot == nullptr) return;
  Search& search = *slot->search;
  if (reuse_ && search.fd_.IsOpen()) {
    // The search ends here: what the parked directory keeps is moved over.
    ParkedDirectory directory;
    directory.hostPath = std::move(search.hostPath);
    directory.fd = std::move(search.fd_);
    directory.directory = search.directory;
    if (handOnListings_) {
      directory.listing = std::move(search.listing);
      directory.table = std::move(search.table);
    }
    // The parked descriptor is not one of the 16, so it is counted off here rather than by LetGo.
    --descriptors_;
    Park(std::move(directory));
  }
  LetGo(search);
  // Its listing, table and record of files shown go now.
  KeepSpare(search.listing);
  // Clear drops the listing pointer, so KeepSpare has to come first; after a listing was handed on
  // it finds null and keeps the older spare.
  search.Clear();
  // The move leaves the slot's search null, which is how SlotOf and the scans know a free slot.
  spare_ = std::move(slot->search);
  freeSlots_.push_back(static_cast<uint32_t>(slot - slots_.data()));
}

void SearchTable::CloseAll() {
  for (Slot& slot : slots_) {
    if (slot.search) LetGo(*slot.search);
  }
  slots_.clear();
  freeSlots_.clear();
  // Parking an empty directory replaces the parked one, whose descriptor would otherwise outlast
  // the searches.
  Park(ParkedDirectory());
}

void SearchTable::Park(ParkedDirectory directory) {
  // The old listing is saved before the assignment below would drop it.
  KeepSpare(parked_.listing);
  parked_ = std::move(directory);
}

SharedListing SearchTable::NewListing() {
  if (spareListing_ && spareListing_.use_count() == 1) {
    return std::move(spareListing_);
  }
  return std::make_shared<DirectoryListing>();
}

void SearchTable::KeepSpare(SharedListing& listing) {
  // A listing the cache also holds has a count of 2: only this reference is dropped and the spare
  // stays as it was. The caller's pointer is null afterwards either way.
  if (listing && listing.use_count() == 1) spareListing_ = std::move(listing);
  listing.reset();
}

bool SearchTable::TakeParked(const std::string& hostPath,
                             ParkedDirectory& directory) {
  // A different path leaves the parked directory where it is; a matching one is taken out even if
  // the check below then rejects it.
  if (!parked_.fd.IsOpen() || parked_.hostPath != hostPath) return false;
  directory = std::move(parked_);
  parked_ = ParkedDirectory();
  if (directory.listing || StillAtItsPath(directory)) return true;
  directory.fd.Reset();
  return false;
}

// The descriptor of hostPath's directory when a search holds it, or the
// root's; -1 otherwise.
int SearchTable::HeldDirectoryFd(const std::string& hostPath) {
  if (hostPath.empty()) return tree_.RootFd();
  const Search* search = SearchHolding(hostPath);
  return search != nullptr ? search->fd_.get() : -1;
}

// Whether the directory a search left is still the one its last name leads
// to in its parent; only a parent held open can tell without a walk from
// the root. The root is always itself.
bool SearchTable::StillAtItsPath(ParkedDirectory& directory) {
  const std::string& hostPath = directory.hostPath;
  if (hostPath.empty()) return true;
  const size_t slash = hostPath.rfind('/');
  // For "A/B/C" the parent is "A/B" and the name "C"; for "A" the parent is the empty path, the
  // root.
  const int parentFd = HeldDirectoryFd(
      slash == std::string::npos ? std::string() : hostPath.substr(0, slash));
  if (parentFd < 0) return false;
  directory.clock = tree_.ClockNow();
  const std::string name =
      slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
  // The name may now lead to another directory, so its identity must equal that of the one listed.
  if (!tree_.EntryFacts(parentFd, name, directory.facts) ||
      !(IdentityOf(directory.facts) == directory.directory)) {
    return false;
  }
  directory.factsTaken = true;
  return true;
}

Search* SearchTable::SearchHolding(const std::string& hostPath) {
  for (Slot& slot : slots_) {
    Search* search = slot.search.get();
    if (search != nullptr && search->fd_.IsOpen() &&
        search->hostPath == hostPath)
      return search;
  }
  return nullptr;
}

int SearchTable::DirectoryFd(Search& search) {
  if (search.fd_.IsOpen()) return search.fd_.get();
  OwnedFd fd = tree_.OpenDirectory(search.hostPath);
  if (!fd.IsOpen()) return -1;
  HostFacts facts;
  // The identity is checked before Hold, so a directory that fails it costs no other search its
  // descriptor.
  if (!tree_.OpenFacts(fd.get(), facts)) return -1;
  if (!(IdentityOf(facts) == search.directory)) {
    // Closed before errno is set, as closing may change errno.
    fd.Reset();
    errno = ENOENT;  // the directory listed is no longer at its path
    return -1;
  }
  // This may close the descriptor of another search, so one obtained earlier for that search must
  // be asked for again.
  Hold(search, std::move(fd));
  return search.fd_.get();
}
}  // namespace posix
