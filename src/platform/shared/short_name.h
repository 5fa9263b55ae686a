// What a DOS short name is: the one rule for the back-ends, the scenario
// parser and the DOSBox harness.
#pragma once

#include <string_view>

#include "platform/shared/dos_wildcard.h"

// A name a FAT directory can hold: 1 to 8 characters, then optionally a
// dot and up to 3 more, none of them a blank, a control code or a
// character DOS forbids in names.
bool IsShortName(std::string_view name);
