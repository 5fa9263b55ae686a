/*
 * Keeps search snapshots in a fixed set of slots, while the caller's FindRecord carries only a
 * slot number, a generation and a position. OpenSearch fills a slot and stamps the record;
 * FindSearch and CloseSearch accept a record only while its stamp matches. The snapshot closed
 * last is parked, so that TakeOverClosedSearch can hand it on for the same path.
 */
#include "platform/posix/search_snapshot.h"

#include <string.h>
#include <unistd.h>

#include <array>

namespace posix {
namespace {
// The record's 21-byte search state: a mark, the slot, the slot's
// generation when the search opened, and the position of the next entry.
constexpr uint8_t kStateMark = 'V';
constexpr int kSlotAt = 1;
constexpr int kGenerationAt = 2;
constexpr int kPositionAt = 6;

struct Slot {
  std::unique_ptr<SearchSnapshot> snapshot;
  // Raised at each open, so a record of the slot's earlier search stops matching: once reuse takes
  // 5 to 6, a record holding 5 finds nothing.
  uint32_t generation = 0;
  uint64_t lastUse = 0;
};

std::array<Slot, kOpenSearches> slots;
uint64_t useCounter = 0;
std::unique_ptr<SearchSnapshot> closedLast;

uint32_t ReadNumber(const FindRecord& record, int at) {
  // Copied bytewise, as the numbers at offsets 2 and 6 need not be aligned.
  uint32_t value;
  memcpy(&value, record.searchState + at, sizeof value);
  return value;
}

void WriteNumber(FindRecord& record, int at, uint32_t value) {
  memcpy(record.searchState + at, &value, sizeof value);
}

Slot* SlotOf(const FindRecord& record) {
  if (record.searchState[0] != kStateMark) return nullptr;
  const uint8_t index = record.searchState[kSlotAt];
  if (index >= kOpenSearches) return nullptr;
  Slot& slot = slots[index];
  if (!slot.snapshot || slot.generation != ReadNumber(record, kGenerationAt)) {
    return nullptr;
  }
  return &slot;
}

// With no slot free, the least recently used search gives way.
size_t FreeOrOldestSlot() {
  size_t chosen = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (!slots[i].snapshot) return i;
    if (slots[i].lastUse < slots[chosen].lastUse) chosen = i;
  }
  return chosen;
}
}  // namespace

SearchSnapshot::~SearchSnapshot() {
  if (dirFd >= 0) close(dirFd);
}

void OpenSearch(std::unique_ptr<SearchSnapshot> snapshot, FindRecord& record) {
  const size_t index = FreeOrOldestSlot();
  Slot& slot = slots[index];
  slot.snapshot = std::move(snapshot);
  ++slot.generation;
  slot.lastUse = ++useCounter;
  memset(record.searchState, 0, sizeof record.searchState);
  record.searchState[0] = kStateMark;
  record.searchState[kSlotAt] = static_cast<uint8_t>(index);
  WriteNumber(record, kGenerationAt, slot.generation);
  WriteNumber(record, kPositionAt, 0);
}

SearchSnapshot* FindSearch(const FindRecord& record, uint32_t& position) {
  Slot* slot = SlotOf(record);
  if (slot == nullptr) return nullptr;
  slot->lastUse = ++useCounter;
  position = ReadNumber(record, kPositionAt);
  return slot->snapshot.get();
}

void SetSearchPosition(FindRecord& record, uint32_t position) {
  WriteNumber(record, kPositionAt, position);
}

void CloseSearch(const FindRecord& record) {
  // The move frees the slot and destroys any snapshot parked before.
  if (Slot* slot = SlotOf(record)) closedLast = std::move(slot->snapshot);
}

std::unique_ptr<SearchSnapshot> TakeOverClosedSearch(
    const std::string& hostPath) {
  // Emptied whatever the path: a snapshot of another path is destroyed, not kept for a later call.
  std::unique_ptr<SearchSnapshot> snapshot = std::move(closedLast);
  if (snapshot && snapshot->hostPath != hostPath) snapshot.reset();
  return snapshot;
}

void CloseAllSearches() {
  for (Slot& slot : slots) slot.snapshot.reset();
  closedLast.reset();
}
}  // namespace posix
