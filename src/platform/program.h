// What the portable core offers a back-end: the program's entry, the exit
// path every ending runs, and the statuses a run ends with. A back-end
// calls the core through this header only; backend.h is the other half of
// the contract, what each back-end implements for the core.
#pragma once

#include <stdint.h>

#include "platform/backend.h"

// The program: sets the console options, runs everything, and ends the
// process with the run's status. Each back-end's start-up calls it.
[[noreturn]] void ProgramEntry();

// The statuses a run ends with, the highest that applies.
constexpr uint8_t kStatusNothingFailed = 0;
// A deletion failed, or a directory was passed over.
constexpr uint8_t kStatusSomethingFailed = 1;
constexpr uint8_t kStatusStartNotSearchable = 2;
constexpr uint8_t kStatusCommandRefused = 3;
// Status the platform gives an ending that the program did not ask for.
constexpr uint8_t kAbnormalEndStatus = 255;

// Back-end start-up: the exit-handler slot empty, nothing called yet.
void ResetExitPath();
// An ending the program asks for (INT 21h function 4Ch); a back-end asks
// for one when the run cannot go on (its output failed, memory ran out).
// Called from inside a handler it replaces the pending status and drops a
// pending fault report.
[[noreturn]] void EndProcess(uint8_t status);
// The operating system's Ctrl-C break.
[[noreturn]] void EndProcessOnBreak();
// A processor fault that the start-up traps; leaves a fault report pending.
[[noreturn]] void EndProcessOnFault();
// What every console does with a Ctrl-Break recorded while break checking
// is on: discardKeys drops the keys waiting, write shows ^C and a line
// break, and the run ends through EndProcessOnBreak.
[[noreturn]] void ActOnRecordedBreak(void (*discardKeys)(),
                                     void (*write)(const uint8_t* codes,
                                                   uint8_t count));

// Whether batch mode refuses the extension (code page 437, without its
// dot, any letter case): program and system file types and wildcards, as
// the run itself refuses them. A back-end that reads its command line
// ahead of the run asks this to refuse before anything is shown.
bool BatchModeRefuses(const uint8_t* extension, uint8_t length);

// Whether Ctrl-C or Ctrl-Break ended the run; a later ending the handler
// asks for does not change it.
bool StoppedByUser();
// How many handlers the exit path has called in this process.
uint8_t ExitHandlersCalled();

// The colour the run draws its failures in (the error colour), for a
// back-end that shows more of its lines so.
uint8_t FailureAttr();

// What the run has counted so far, by the program's own rules, and
// whether it has made its first search: a back-end that tells of a run
// stopped on its way shows these.
const RunTotals& RunTotalsSoFar();
bool RunHasSearched();

// A question stands on the screen and the next key read answers it: a
// back-end whose keyboard may hold keys typed before the question was
// drawn drops them then.
bool QuestionAwaitsAnswer();

// Writes a back-end's closing line about the run (see ReportRunTotals) on
// a line of its own: in the error colour when somethingFailed, else in the
// bright one.
void ShowRunSummary(const uint8_t* text, uint8_t length, bool somethingFailed);
