/*
 * Keeps name tables in one map by host path, each stamped from a counter at every use so that the
 * stalest can go first. A fresh listing finds or creates its table and is absorbed into it. A
 * lookup by DOS name asks the cached table first and reads the directory only when that gives no
 * answer.
 */
#include "platform/posix/name_table_cache.h"

#include <stdint.h>
#include <unistd.h>

#include <unordered_map>
#include <vector>

#include "platform/posix/directory_opener.h"

namespace posix {
namespace {
constexpr size_t kTablesKept = 64;

struct CachedTable {
  std::shared_ptr<NameTable> table;
  uint64_t lastUse;
};

std::unordered_map<std::string, CachedTable> cache;
uint64_t useCounter = 0;

void DropLeastRecentlyUsed() {
  auto oldest = cache.end();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    // The cache's own reference counts as one. If every table is held elsewhere, nothing is
    // dropped and the map grows past kTablesKept.
    if (it->second.table.use_count() > 1) continue;  // an open search holds it
    if (oldest == cache.end() || it->second.lastUse < oldest->second.lastUse) {
      oldest = it;
    }
  }
  if (oldest != cache.end()) cache.erase(oldest);
}

std::shared_ptr<NameTable> CachedTableAt(const std::string& hostPath) {
  const auto found = cache.find(hostPath);
  if (found == cache.end()) return nullptr;
  found->second.lastUse = ++useCounter;
  return found->second.table;
}

std::shared_ptr<NameTable> ListAndTake(const std::string& hostPath) {
  const int fd = OpenHostDirectory(hostPath);
  if (fd < 0) return nullptr;
  DirectoryListing listing;
  const bool listed = ListDirectory(fd, listing);
  close(fd);
  if (!listed) return nullptr;
  std::vector<uint32_t> entries;
  return NameTableWithListing(hostPath, listing, entries);
}
}  // namespace

std::shared_ptr<NameTable> NameTableWithListing(
    const std::string& hostPath, const DirectoryListing& listing,
    std::vector<uint32_t>& entries) {
  std::shared_ptr<NameTable> table = CachedTableAt(hostPath);
  if (!table) {
    // Room is made before the new table goes in, so it cannot be the one dropped: 64 tables become
    // 63, then 64 again.
    if (cache.size() >= kTablesKept) DropLeastRecentlyUsed();
    table = std::make_shared<NameTable>();
    cache.emplace(hostPath, CachedTable{table, ++useCounter});
  }
  entries = table->Absorb(listing.names);
  return table;
}

uint32_t FindEntry(const std::string& hostPath, const std::string& dosName,
                   std::shared_ptr<NameTable>& table) {
  table = CachedTableAt(hostPath);
  if (table) {
    const uint32_t entry = table->FindDosName(dosName);
    if (entry != NameTable::kNotFound) return entry;
  }
  // The listing goes into the same cached table if there is one, so names given before stay. If
  // the directory cannot be listed, table comes back null, even when a cached one was found above.
  table = ListAndTake(hostPath);
  return table ? table->FindDosName(dosName) : NameTable::kNotFound;
}

void ForgetNameTables() { cache.clear(); }
}  // namespace posix
