// Directory listings kept between searches, so that searching the same
// directory again (the walk right after the deletion pass, say) costs no
// second read. A listing is keyed by its directory's identity and is given
// out again only while that directory's change and modification times are
// still the ones recorded with it. Our own removals mark the entry in the
// listing (shared with the searches that hold it); one whose directory was
// examined before and after it keeps the listing current with the new
// times, and one made through a search's descriptor without that lets the
// next search take the times it finds as the listing's own: a change
// someone else made meanwhile then counts as made after the read. Memory
// is bounded by entry and name count, least recently used first out.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <list>
#include <memory>
#include <string>

#include "platform/posix/files/directory_listing.h"
#include "platform/posix/files/host_tree.h"

namespace posix {
using SharedListing = std::shared_ptr<DirectoryListing>;

class ListingCache {
 public:
  static constexpr size_t kListingsKept = 32;
  static constexpr size_t kNamesKept = 64 * 1024;

  // The listing of the directory described by facts, when one is kept and
  // still current. settled: facts' times are ones a later change cannot
  // repeat.
  SharedListing Find(const HostFacts& facts, bool settled);
  // Keeps listing as the directory's, read after facts were taken. The
  // caller keeps only times that a later change cannot repeat.
  void Keep(const HostFacts& facts, SharedListing listing);
  // We removed hostName from the directory that had facts before and has
  // after (settled: times a later change cannot repeat): the kept listing
  // loses the name and stays current, provided it was current before;
  // otherwise it is dropped.
  void Removed(const HostFacts& before, const HostFacts& after, bool settled,
               const std::string& hostName);
  // We removed hostName, which stands at position hint in the listing
  // searched, from the directory through that search's descriptor, without
  // examining the directory: the kept listing loses the name (searched
  // has already), and the next search takes the times it finds.
  void RemovedUnseen(const EntryIdentity& directory,
                     const DirectoryListing& searched,
                     const std::string& hostName, size_t hint);
  bool Holds(EntryIdentity directory) {
    return Locate(directory) != kept_.end();
  }
  void Clear() {
    kept_.clear();
    names_ = 0;
  }

 private:
  struct Kept {
    EntryIdentity directory;
    DirectoryTimes times;
    SharedListing listing;
    // Removed from through a search since times were taken.
    bool changedUnseen = false;
    uint64_t lastUse = 0;
  };
  std::list<Kept>::iterator Locate(EntryIdentity directory);
  void Drop(std::list<Kept>::iterator kept);
  void MakeRoom(size_t names);

  std::list<Kept> kept_;
  size_t names_ = 0;
  uint64_t useCounter_ = 0;
};
}  // namespace posix
