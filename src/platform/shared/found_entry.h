// How a back-end that keeps its own directory tree fills the find record
// for an entry a search found. Inline: the record's size is the build's.
#pragma once

#include <string.h>

#include <string_view>

#include "platform/backend.h"

// The entry's attribute and name (cut to the record's capacity, which
// callers keep names within); no time, date or size: the program reads
// none of them.
inline void DescribeFoundEntry(FindRecord& record, uint8_t attribute,
                               std::string_view name) {
  record.attribute = attribute;
  memset(record.time, 0, sizeof record.time);
  memset(record.date, 0, sizeof record.date);
  memset(record.size, 0, sizeof record.size);
  memset(record.name, 0, sizeof record.name);
  name.copy(record.name, sizeof record.name - 1);
}
