// The settings and position of one run, shared by the command line, the
// screens, the deletion pass and the directory walk.
#pragma once

#include <stdint.h>

#include "platform/exit_path.h"
#include "text/counted_string.h"

constexpr uint8_t kPathCapacity = 64;
using PathText = CountedString<kPathCapacity>;

// The directory being processed, without trailing backslash.
extern PathText CurrentPath;
// Upper case, no dot, 0 to 3 characters.
extern CountedString<4> TargetExtension;
// "*." or "*.*": which subdirectory names the walk descends into.
extern CountedString<3> DirPattern;
extern bool BatchMode;
// Set when argument 1 names a directory that does not fit CurrentPath: the
// run then searches nothing.
extern bool StartPathTooLong;
extern ExitHandlerProc SavedExitHandler;

constexpr CountedString<4> CommandName = {4, {'V', 'U', 'M', 'E'}};

// The values every run starts from.
void InitialiseRunState();
