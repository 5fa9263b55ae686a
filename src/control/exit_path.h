// The one way out of the process. Every ending after start-up runs the exit
// path: the status becomes pending, the handler in the exit-handler slot is
// taken out and called until the slot is empty, then the back-end returns
// to the operating system.
#pragma once

#include <stdint.h>

using ExitHandlerProc = void (*)();

ExitHandlerProc ReadExitHandlerSlot();
void SetExitHandlerSlot(ExitHandlerProc handler);

// An ending the program asks for (INT 21h function 4Ch). Called from inside
// a handler it replaces the pending status and drops a pending fault report.
[[noreturn]] void EndProcess(uint8_t status);
// Ctrl-C typed as an answer or between files: an ending the program asks
// for, which a back-end may also report as the user's stop.
[[noreturn]] void EndProcessOnUserStop(uint8_t status);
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

// Whether Ctrl-C or Ctrl-Break ended the run; a later ending the handler
// asks for does not change it.
bool StoppedByUser();
// How many handlers the exit path has called in this process.
uint8_t ExitHandlersCalled();
// Back-end start-up: the slot empty, nothing called yet.
void ResetExitPath();

// Status the platform gives an ending that the program did not ask for.
constexpr uint8_t kAbnormalEndStatus = 255;

// Back-end: flush and close the console, put back the interrupt handlers
// taken over at start, show a pending fault report, and hand status to the
// operating system. Called once the exit-handler slot is empty.
[[noreturn]] void ReturnToSystem(uint8_t status, bool showFaultReport);
