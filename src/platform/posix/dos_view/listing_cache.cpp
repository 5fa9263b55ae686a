/*
 * Keeps recently read directory listings and decides whether each still stands for its directory.
 * Keep stores a listing with the directory's times, and Find returns it while those times match.
 * Removed and RemovedUnseen update a kept listing after our own deletions, the second leaving
 * changedUnseen set for Find to settle. names_ follows the total of names held, and MakeRoom
 * evicts by it and by the number of listings.
 */
#include "platform/posix/dos_view/listing_cache.h"

#include <algorithm>

#include "platform/posix/files/least_recently_used.h"

namespace posix {
std::list<ListingCache::Kept>::iterator ListingCache::Locate(
    EntryIdentity directory) {
  return std::find_if(kept_.begin(), kept_.end(), [&](const Kept& kept) {
    return kept.directory == directory;
  });
}

void ListingCache::Drop(std::list<Kept>::iterator kept) {
  // Must take off exactly what Keep added, so a listing's names may be marked but not added or
  // erased while it is kept.
  names_ -= kept->listing->names.size();
  kept_.erase(kept);
}

SharedListing ListingCache::Find(const HostFacts& facts, bool settled) {
  const auto found = Locate(IdentityOf(facts));
  if (found == kept_.end()) return nullptr;
  if (!(found->times == facts.times)) {
    if (!found->changedUnseen) {
      Drop(found);
      return nullptr;
    }
    // Our own removals changed it: the listing stands for it as a read
    // now would. Times a later change could repeat cannot tell a later
    // search whether it still does, so then it is given out this once.
    if (!settled) {
      SharedListing listing = found->listing;
      Drop(found);
      return listing;
    }
    found->times = facts.times;
  }
  found->changedUnseen = false;
  found->lastUse = ++useCounter_;
  return found->listing;
}

void ListingCache::MakeRoom(size_t names) {
  while (!kept_.empty() &&
         (kept_.size() >= kListingsKept || names_ + names > kNamesKept)) {
    Drop(LeastRecentlyUsed(
        kept_, [](const Kept& kept) { return kept.lastUse; },
        [](const Kept&) { return true; }));
  }
}

void ListingCache::Keep(const HostFacts& facts, SharedListing listing) {
  const auto old = Locate(IdentityOf(facts));
  if (old != kept_.end()) Drop(old);
  const size_t names = listing->names.size();
  // A listing of more than 32768 names is not kept; the old one is gone by then, so no outdated
  // listing stays behind.
  if (names > kNamesKept / 2) return;
  MakeRoom(names);
  kept_.push_front(Kept{IdentityOf(facts), facts.times, std::move(listing),
                        false, ++useCounter_});
  names_ += names;
}

void ListingCache::Removed(const HostFacts& before, const HostFacts& after,
                           bool settled, const std::string& hostName) {
  const auto found = Locate(IdentityOf(before));
  if (found == kept_.end()) return;
  // The new times may be recorded only when the listing was current just before this removal;
  // otherwise they would hide an earlier change made by someone else.
  if (!settled || found->changedUnseen || !(found->times == before.times) ||
      !(IdentityOf(after) == found->directory)) {
    Drop(found);
    return;
  }
  found->listing->MarkRemoved(hostName, 0);
  found->times = after.times;
}

void ListingCache::RemovedUnseen(const EntryIdentity& directory,
                                 const DirectoryListing& searched,
                                 const std::string& hostName, size_t hint) {
  const auto found = Locate(directory);
  if (found == kept_.end()) return;
  found->changedUnseen = true;
  if (found->listing.get() != &searched) {
    found->listing->MarkRemoved(hostName, hint);
  }
}
}  // namespace posix
