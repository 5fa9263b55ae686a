// One pass over the directory CurrentPath names: every plain file with the
// extension is asked about (or, in batch mode, listed) and deleted when
// confirmed, each on a line of its own with its result.
#pragma once

#include <stdint.h>

#include "text/counted_string.h"

// extension: at most 3 characters, no dot; "?" and "*" act as wildcards.
// Counts each file deleted, kept and failed in Totals. True when the
// pass's search broke off with an error after its first entry instead of
// at the end of its directory: the rest went unseen.
bool DeleteMatchingFiles(const uint8_t* extension, uint8_t length);

// DOS's answers for "nothing (more) matches".
bool IsEndOfSearch(uint16_t code);

template <TextSize Capacity>
bool DeleteMatchingFiles(const CountedString<Capacity>& extension) {
  return DeleteMatchingFiles(extension.chars, extension.length);
}
