// The order of a run and its way out. The entry itself, ProgramEntry, is
// declared in platform/program.h.
#pragma once

#include "platform/program.h"

// Colours, exit handler, banner, command line, scanning header, and the
// pass over the start directory. Ends the run itself for a help request
// and for the batch-mode refusal. True when that pass broke off.
bool StartRun();
// The process exit handler: puts the user's colour back and ends the
// process with the run's status, whatever ended the run.
[[noreturn]] void ExitHandler();
