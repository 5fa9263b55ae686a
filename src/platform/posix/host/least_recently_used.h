// Keeping a bounded map of things searches share: when it is full, the
// entry used longest ago that no search still holds makes room.
#pragma once

// Erases from entries (a map whose values have a lastUse count and a
// shared_ptr member `held`) the entry used longest ago whose pointer no one
// else holds; nothing when every entry is held.
template <typename Map, typename Value, typename Pointer>
void DropLeastRecentlyUsed(Map& entries, Pointer Value::*held) {
  auto oldest = entries.end();
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if ((it->second.*held).use_count() > 1) continue;  // a search holds it
    if (oldest == entries.end() ||
        it->second.lastUse < oldest->second.lastUse) {
      oldest = it;
    }
  }
  if (oldest != entries.end()) entries.erase(oldest);
}
