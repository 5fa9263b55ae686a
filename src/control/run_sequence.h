// The order of a run and its way out.
#pragma once

// Colours, exit handler, banner, command line, scanning header, and the
// pass over the start directory. Ends the run itself for a help request
// and for the batch-mode refusal.
void StartRun();
// The process exit handler: puts the user's colour back and ends the
// process with the run's status, whatever ended the run.
[[noreturn]] void ExitHandler();

// The program: sets the console options, runs everything, and ends the
// process with the run's status. Each back-end's start-up calls it.
[[noreturn]] void ProgramEntry();
