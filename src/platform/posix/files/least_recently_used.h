// Keeping a bounded map of things searches share: when it is full, the
// entries used longest ago that no search still holds make room.
#pragma once

#include <stddef.h>

#include <algorithm>
#include <vector>

// Makes room in entries (a map whose values have a lastUse count and a
// shared_ptr member `held`) for one more, keeping at most `kept` entries
// no one else holds beside the held ones. Room is made only when the
// map holds twice that many, and then for `kept` at once, so a walk that
// adds an entry per directory pays for one pass over the map per `kept`
// directories rather than one per directory.
template <typename Map, typename Value, typename Pointer>
void MakeRoomForOneMore(Map& entries, Pointer Value::*held, size_t kept) {
  if (entries.size() < 2 * kept) return;
  std::vector<typename Map::iterator> unheld;
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if ((it->second.*held).use_count() <= 1) unheld.push_back(it);
  }
  if (unheld.size() <= kept) return;
  const auto firstKept = unheld.end() - static_cast<long>(kept);
  std::nth_element(unheld.begin(), firstKept, unheld.end(),
                   [](const auto& a, const auto& b) {
                     return a->second.lastUse < b->second.lastUse;
                   });
  for (auto it = unheld.begin(); it != firstKept; ++it) entries.erase(*it);
}
