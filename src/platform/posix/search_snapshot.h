// An open directory search: the directory's entries as they stood at find
// first (names and types), walked by find next. Deleting files meanwhile
// does not disturb it; an entry gone by the time it is reached is passed
// over. At most kOpenSearches are open at once (33 walk levels and one
// pass); when more are started, the one unused longest is closed.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/posix/host_drive.h"
#include "platform/posix/name_table.h"

namespace posix {
constexpr int kOpenSearches = 34;

struct SearchSnapshot {
  static constexpr uint32_t kDotEntry = UINT32_MAX;
  static constexpr uint32_t kDotDotEntry = UINT32_MAX - 1;

  int dirFd = -1;  // held so entries are examined where they were listed
  EntryIdentity directory;  // of the directory listed
  std::string hostPath;     // of the directory listed
  std::shared_ptr<NameTable> table;
  std::vector<uint32_t> entries;  // table entries, or the two dot entries
  std::vector<uint8_t> types;
  std::string pattern;
  uint8_t attributes = 0;

  ~SearchSnapshot();
};

// Takes snapshot into a free slot and writes the record's search state.
void OpenSearch(std::unique_ptr<SearchSnapshot> snapshot, FindRecord& record);
// The search the record's state refers to, with the position of the next
// entry; null when it is closed or the state is not one of ours.
SearchSnapshot* FindSearch(const FindRecord& record, uint32_t& position);
void SetSearchPosition(FindRecord& record, uint32_t position);
// Closes the search the record refers to, if it is open. Its snapshot is
// kept until the next search starts, which may take it over.
void CloseSearch(const FindRecord& record);
// The snapshot of the search closed last when it listed hostPath, for a
// new search of the same directory: the walk searches each directory right
// after the deletion pass has, and one listing then serves both. Null
// otherwise; the kept snapshot is let go either way.
std::unique_ptr<SearchSnapshot> TakeOverClosedSearch(
    const std::string& hostPath);
void CloseAllSearches();
}  // namespace posix
