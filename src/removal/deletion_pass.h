// One pass over the directory CurrentPath names: every plain file with the
// extension is asked about (or, in batch mode, listed) and deleted when
// confirmed, each on a line of its own with its result.
#pragma once

#include <stdint.h>

#include "text/counted_string.h"

// extension: at most 3 characters, no dot; "?" and "*" act as wildcards.
void DeleteMatchingFiles(const uint8_t* extension, uint8_t length);

template <uint8_t Capacity>
void DeleteMatchingFiles(const CountedString<Capacity>& extension) {
  DeleteMatchingFiles(extension.chars, extension.length);
}
