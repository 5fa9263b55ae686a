/*
 * Keeps listings in a list ordered by use: Find moves a hit to the front, Keep adds there, and
 * MakeRoom drops from the back. names_ is the total of names in all kept listings, so whatever
 * removes a listing or a name must lower it as well.
 */
#include "platform/posix/host/listing_cache.h"

#include <algorithm>

namespace posix {
std::list<ListingCache::Kept>::iterator ListingCache::Locate(
    EntryIdentity directory) {
  return std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) {
    return kept.directory == directory;
  });
}

const DirectoryListing* ListingCache::Find(const HostFacts& facts) {
  const auto found = Locate(IdentityOf(facts));
  if (found == kept_.end()) return nullptr;
  if (!(found->times == facts.times)) {
    names_ -= found->listing.names.size();
    kept_.erase(found);
    return nullptr;
  }
  kept_.splice(kept_.begin(), kept_, found);
  // Points into the list, so it holds only until that entry is dropped.
  return &kept_.front().listing;
}

void ListingCache::MakeRoom(size_t names) {
  while (!kept_.empty() &&
         (kept_.size() >= kListingsKept || names_ + names > kNamesKept)) {
    names_ -= kept_.back().listing.names.size();
    kept_.pop_back();
  }
}

void ListingCache::Keep(const HostFacts& facts,
                        const DirectoryListing& listing) {
  const auto old = Locate(IdentityOf(facts));
  if (old != kept_.end()) {
    names_ -= old->listing.names.size();
    kept_.erase(old);
  }
  // One listing may fill at most half the room, 32768 names; a larger one is not kept, and its
  // older version is already gone.
  if (listing.names.size() > kNamesKept / 2) return;
  MakeRoom(listing.names.size());
  kept_.push_front(Kept{IdentityOf(facts), facts.times, listing});
  names_ += listing.names.size();
}

void ListingCache::Removed(const HostFacts& before, const HostFacts& after,
                           bool settled, const std::string& hostName) {
  const auto found = Locate(IdentityOf(before));
  if (found == kept_.end()) return;
  if (!settled || !(found->times == before.times) ||
      !(IdentityOf(after) == found->directory)) {
    names_ -= found->listing.names.size();
    kept_.erase(found);
    return;
  }
  DirectoryListing& listing = found->listing;
  const auto name =
      std::find(listing.names.begin(), listing.names.end(), hostName);
  if (name != listing.names.end()) {
    // Types go first, while name still gives the index; erasing from names invalidates it.
    listing.types.erase(listing.types.begin() + (name - listing.names.begin()));
    listing.names.erase(name);
    --names_;
  }
  found->times = after.times;
}
}  // namespace posix
