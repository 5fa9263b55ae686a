// The limits of the program in the Windows console: names of up to 255
// characters, as NTFS keeps them, and paths of up to 4095, so that a whole
// tree can be walked and every name shown as it is. vume.exe is built with
// these.
#pragma once

#include <stdint.h>

// The type of a text's length and capacity.
using TextSize = uint16_t;
// The longest directory path the program works in, without drive.
constexpr TextSize kPathCapacity = 4095;
// The longest name a directory search returns: NTFS's 255 characters.
constexpr TextSize kFileNameCapacity = 255;
// A directory the walk cannot search, or cannot hold the path of, gets a
// line in the error colour: nothing is passed over without a word.
constexpr bool kSayWhatIsPassedOver = true;
// A deletion may be rehearsed (a dry run); the result line then says so.
constexpr bool kDeletionMayBeReplaced = true;
