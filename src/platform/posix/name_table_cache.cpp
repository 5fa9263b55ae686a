#include "platform/posix/name_table_cache.h"

#include <stdint.h>

#include <vector>

namespace posix {
namespace {
constexpr size_t kTablesKept = 64;

struct CachedTable {
  DirectoryId id;
  std::shared_ptr<NameTable> table;
  uint64_t lastUse;
};

std::vector<CachedTable> cache;
uint64_t useCounter = 0;

void DropLeastRecentlyUsed() {
  auto oldest = cache.end();
  for (auto it = cache.begin(); it != cache.end(); ++it) {
    if (it->table.use_count() > 1) continue;  // an open search holds it
    if (oldest == cache.end() || it->lastUse < oldest->lastUse) oldest = it;
  }
  if (oldest != cache.end()) cache.erase(oldest);
}

std::shared_ptr<NameTable>& Slot(const DirectoryId& id) {
  for (CachedTable& cached : cache) {
    if (cached.id == id) {
      cached.lastUse = ++useCounter;
      return cached.table;
    }
  }
  if (cache.size() >= kTablesKept) DropLeastRecentlyUsed();
  cache.push_back(CachedTable{id, nullptr, ++useCounter});
  return cache.back().table;
}
}  // namespace

std::shared_ptr<NameTable> NameTableWithListing(
    const DirectoryId& id, const DirectoryListing& listing,
    std::vector<uint32_t>& entries) {
  std::shared_ptr<NameTable>& table = Slot(id);
  if (!table) table = std::make_shared<NameTable>();
  entries = table->Absorb(listing.names);
  return table;
}

std::shared_ptr<NameTable> NameTableFor(const DirectoryId& id, int dirFd) {
  std::shared_ptr<NameTable>& table = Slot(id);
  if (table) return table;
  DirectoryListing listing;
  if (!ListDirectory(dirFd, listing)) return nullptr;
  std::vector<uint32_t> entries;
  return NameTableWithListing(id, listing, entries);
}

uint32_t FindEntry(const DirectoryId& id, int dirFd, const std::string& dosName,
                   std::shared_ptr<NameTable>& table) {
  table = NameTableFor(id, dirFd);
  if (!table) return NameTable::kNotFound;
  const uint32_t entry = table->FindDosName(dosName);
  if (entry != NameTable::kNotFound) return entry;
  DirectoryListing listing;
  if (!ListDirectory(dirFd, listing)) return NameTable::kNotFound;
  std::vector<uint32_t> entries;
  table = NameTableWithListing(id, listing, entries);
  return table->FindDosName(dosName);
}

void ForgetNameTables() { cache.clear(); }
}  // namespace posix
