// Directory listings kept between searches, so that searching the same
// directory again (the walk right after the deletion pass, say) costs no
// second read. A listing is keyed by its directory's identity and is given
// out again only while that directory's change and modification times are
// still the ones recorded with it; our own deletions update both the
// listing and the recorded times. Memory is bounded by entry and name
// count, least recently used first out.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <list>
#include <string>

#include "platform/posix/host/directory_listing.h"
#include "platform/posix/host/host_tree.h"

namespace posix {
class ListingCache {
 public:
  static constexpr size_t kListingsKept = 32;
  static constexpr size_t kNamesKept = 64 * 1024;

  // The listing of the directory described by facts, when one is kept and
  // still current.
  const DirectoryListing* Find(const HostFacts& facts);
  // Keeps listing as the directory's, read after facts were taken. The
  // caller keeps only times that a later change cannot repeat.
  void Keep(const HostFacts& facts, const DirectoryListing& listing);
  // We removed hostName from the directory that had facts before and has
  // after (settled: times a later change cannot repeat): the kept listing
  // loses the name and stays current, provided it was current before;
  // otherwise it is dropped.
  void Removed(const HostFacts& before, const HostFacts& after, bool settled,
               const std::string& hostName);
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
    DirectoryListing listing;
  };
  std::list<Kept>::iterator Locate(EntryIdentity directory);
  void MakeRoom(size_t names);

  std::list<Kept> kept_;  // most recently used first
  size_t names_ = 0;
};
}  // namespace posix
