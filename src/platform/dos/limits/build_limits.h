// The limits of the program as DOS has them: 8.3 names, 64-character
// directory paths, and texts that keep their length in one byte. The DOS
// program and the virtual PC are built with these.
#pragma once

#include <stdint.h>

// The type of a text's length and capacity.
using TextSize = uint8_t;
// The longest directory path the program works in, without drive.
constexpr TextSize kPathCapacity = 64;
// The longest name a directory search returns: 8 + dot + 3.
constexpr TextSize kFileNameCapacity = 12;
// Whether a directory the walk cannot search, or cannot hold the path of,
// gets a line of its own. DOS passes them over without a word, and the
// screens of the DOS program stay as they are.
constexpr bool kSayWhatIsPassedOver = false;
// Whether a deletion may be rehearsed or move the file to a trash instead:
// on DOS a deletion deletes.
constexpr bool kDeletionMayBeReplaced = false;
