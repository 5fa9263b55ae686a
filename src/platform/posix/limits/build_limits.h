// The limits of the program as a Linux host has them: names of up to 255
// characters and paths of up to 4095, so that a whole tree can be walked
// and every name shown as it is. The terminal build is built with these.
#pragma once

#include <stdint.h>

// The type of a text's length and capacity.
using TextSize = uint16_t;
// The longest directory path the program works in, without drive: the
// host's PATH_MAX less its terminating NUL.
constexpr TextSize kPathCapacity = 4095;
// The longest name a directory search returns: the host's NAME_MAX.
constexpr TextSize kFileNameCapacity = 255;
// A directory the walk cannot search, or cannot hold the path of, gets a
// line in the error colour: nothing is passed over without a word.
constexpr bool kSayWhatIsPassedOver = true;
// A deletion may be rehearsed (a dry run) or move the file to the trash,
// as the user asks; the result line then says which.
constexpr bool kDeletionMayBeReplaced = true;
