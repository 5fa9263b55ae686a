// The program's layer over DOS's find first and find next. Every call
// points DOS at its caller's own record first, so searches nested inside
// each other resume where they stood.
#pragma once

#include <stdint.h>

#include "platform/dos_services.h"
#include "text/counted_string.h"

// pattern's last character is the NUL that ends the DOS path. Result 0
// when an entry was found (record describes it), else the DOS error code.
uint16_t SearchFirst(const uint8_t* pattern, uint16_t attributes,
                     FindRecord& record);

template <TextSize Capacity>
uint16_t SearchFirst(const CountedString<Capacity>& pattern,
                     uint16_t attributes, FindRecord& record) {
  return SearchFirst(pattern.chars, attributes, record);
}

// 18 after the last entry.
uint16_t SearchNext(FindRecord& record);
