// The settings and position of one run, shared by the command line, the
// screens, the deletion pass and the directory walk.
#pragma once

#include <stdint.h>

#include "build_limits.h"
#include "platform/backend.h"
#include "platform/program.h"
#include "run/exit_path.h"
#include "text/counted_string.h"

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

extern RunTotals Totals;
// Set by the first search the run makes.
extern bool Searched;
// Set while the first key of a question's answer is read.
extern bool AwaitingAnswer;
// The status an ending decided for itself (a refused command line, a start
// directory that cannot be searched); 0 otherwise.
extern uint8_t EndingStatus;
// What the run ends with: the ending's own status, else whether anything
// failed. Ctrl-C and Ctrl-Break add nothing to it.
uint8_t RunExitStatus();

constexpr CountedString<4> CommandName = {4, {'V', 'U', 'M', 'E'}};

// The values every run starts from.
void InitialiseRunState();
