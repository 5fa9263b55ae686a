// The one eviction rule of every bounded keep of files/ and dos_view/
// (name tables, records of files shown, listings, descriptors held): when
// one is full, of what may go, what was used longest ago goes first.
#pragma once

#include <stddef.h>

// The entry of entries used longest ago among those that may go; end()
// when none may. lastUse(entry) gives an entry's use count, mayGo(entry)
// whether it may go.
template <typename Container, typename LastUse, typename MayGo>
auto LeastRecentlyUsed(Container& entries, LastUse lastUse, MayGo mayGo) {
  auto oldest = entries.end();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (!mayGo(*it)) continue;
    if (oldest == entries.end() || lastUse(*it) < lastUse(*oldest)) {
      oldest = it;
    }
  }
  return oldest;
}

// Makes room in entries (a map whose values have a lastUse count and a
// shared_ptr member `held`) for one more, so that it holds fewer than
// `most` entries besides those someone else holds.
template <typename Map, typename Value, typename Pointer>
void MakeRoomForOneMore(Map& entries, Pointer Value::*held, size_t most) {
  while (entries.size() >= most) {
    const auto oldest = LeastRecentlyUsed(
        entries, [](const auto& entry) { return entry.second.lastUse; },
        [held](const auto& entry) {
          return (entry.second.*held).use_count() <= 1;
        });
    if (oldest == entries.end()) return;
    entries.erase(oldest);
  }
}
