// The open directory searches. Each holds its directory's listing as it
// stood at find first, so deleting files meanwhile does not disturb it
// (an entry removed is only marked so), and is found again from the state
// written into its caller's find record. Any number may be open at once
// (one per walk level and the pass); only the descriptors are few: a
// search whose descriptor was let go opens its directory again when it
// next needs it, and goes on only if that is still the very directory it
// listed.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/dos_view/listing_cache.h"
#include "platform/posix/dos_view/name_match.h"
#include "platform/posix/dos_view/name_table.h"
#include "platform/posix/files/host_tree.h"
#include "platform/posix/files/owned_fd.h"
#include "platform/posix/files/shown_files.h"

namespace posix {
// What a search holds besides its strings, as a new search has it: a
// search that ends is reset by assigning a fresh one, while its strings
// keep their room.
struct SearchState {
  EntryIdentity directory;  // of the directory listed
  bool dotEntries = false;  // "." and ".." come first, as in a subdirectory
  SharedListing listing;    // shared with the listing cache
  // Taken when a name shown needs it (null until then, or when none does).
  std::shared_ptr<NameTable> table;
  std::shared_ptr<ShownDirectory> shown;
  HostPattern hostPattern;              // the pattern, read for host names
  bool dotMatches[2] = {false, false};  // whether "." and ".." match it
  // A search for directories without an extension, which counts those it
  // passes over for their extension alone.
  bool countsDirectoriesWithExtension = false;
  uint8_t attributes = 0;

  // The listing's index of the entry shown last, for a deletion of it.
  uint32_t lastShown = 0;
};

struct Search : SearchState {
  std::string hostPath;  // of the directory listed
  std::string pattern;
  // The pattern's directory as the program wrote it, with its separator:
  // the program names what the search shows by this and the name shown.
  std::string dosDirectory;

  uint32_t Count() const {
    return static_cast<uint32_t>(listing->names.size()) + (dotEntries ? 2 : 0);
  }
  // The descriptor of the directory listed, -1 while it is let go.
  int HeldFd() const { return fd_.get(); }
  // Every field as a new search has it; the strings keep their room.
  void Clear();

 private:
  friend class SearchTable;
  OwnedFd fd_;
  uint64_t lastUse_ = 0;
};

// A directory a search that ended leaves open for the next search of its
// path (the walk's, right after the deletion pass).
struct ParkedDirectory {
  std::string hostPath;
  OwnedFd fd;
  EntryIdentity directory;  // of the directory the search that ended listed
  // facts were taken of it after clock (by TakeParked).
  bool factsTaken = false;
  // The listing of the search that ended, when it hands it on, with the
  // name table the search took for it (null when it took none).
  SharedListing listing;
  std::shared_ptr<NameTable> table;
  Timestamp clock;
  HostFacts facts;
};

class SearchTable {
 public:
  // At most this many directories are held open by searches at once, and
  // one more is parked.
  static constexpr size_t kDescriptorsHeld = 16;

  // reuse: a search that ends leaves its directory (and, handing listings
  // on, its listing) for the next search of its path; off, it closes it.
  SearchTable(HostTree& tree, bool reuse) : tree_(tree), reuse_(reuse) {}
  SearchTable(const SearchTable&) = delete;
  SearchTable& operator=(const SearchTable&) = delete;

  // A new search to fill and open: the one the last search that ended
  // left, cleared, so that a walk does not allocate one per directory.
  std::unique_ptr<Search> NewSearch();
  // Opens search, whose directory is open on fd, and writes the record's
  // search state.
  void Open(std::unique_ptr<Search> search, OwnedFd fd, FindRecord& record);
  // The search the record's state refers to, with the position of the next
  // entry; null when it is closed or the state is not one of ours.
  Search* Find(const FindRecord& record, uint32_t& position);
  void SetPosition(FindRecord& record, uint32_t position);
  // Ends the search the record refers to, if it is open, parking its
  // directory.
  void Close(const FindRecord& record);
  // Parks directory, closing the one parked before.
  void Park(ParkedDirectory directory);
  // An empty listing to read a directory into: the last one nothing else
  // held when its search or parked directory let it go, with the room its
  // entries took, or else a new one.
  SharedListing NewListing();
  // Takes over the directory parked for hostPath; false when there is none.
  // One a search left must still be what its name leads to in its parent,
  // the directory a search holds (or the root): its facts are then taken.
  bool TakeParked(const std::string& hostPath, ParkedDirectory& directory);
  // A search that ends hands its listing on with its directory, for the
  // next search to take without examining the directory again: where that
  // search follows at once (a batch run's walk after its deletion pass),
  // what it would read is that listing without the entries we removed.
  void HandOnListings(bool on) { handOnListings_ = on; }
  void CloseAll();
  // The search's directory, opened again if its descriptor was let go;
  // -1 with errno set when it cannot be (ENOENT when the path now leads to
  // another directory).
  int DirectoryFd(Search& search);
  // An open search of the directory at hostPath that holds its descriptor;
  // null when none does.
  Search* SearchHolding(const std::string& hostPath);

 private:
  struct Slot {
    std::unique_ptr<Search> search;
    uint32_t generation = 0;
  };
  Slot* SlotOf(const FindRecord& record);
  void Hold(Search& search, OwnedFd fd);
  void LetGo(Search& search);
  void LetGoOldest();
  int HeldDirectoryFd(const std::string& hostPath);
  bool StillAtItsPath(ParkedDirectory& directory);
  // Takes listing as the spare for NewListing when nothing else holds it.
  void KeepSpare(SharedListing& listing);

  HostTree& tree_;
  const bool reuse_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  size_t descriptors_ = 0;
  uint64_t useCounter_ = 0;
  ParkedDirectory parked_;
  std::unique_ptr<Search> spare_;  // cleared, for NewSearch
  SharedListing spareListing_;     // for NewListing
  bool handOnListings_ = false;
};
}  // namespace posix
