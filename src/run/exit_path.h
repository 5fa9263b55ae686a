// The one way out of the process. Every ending after start-up runs the exit
// path: the status becomes pending, the handler in the exit-handler slot is
// taken out and called until the slot is empty, then the back-end returns
// to the operating system (ReturnToSystem). The endings a back-end may ask
// for are declared in platform/program.h.
#pragma once

#include <stdint.h>

#include "platform/program.h"

using ExitHandlerProc = void (*)();

ExitHandlerProc ReadExitHandlerSlot();
void SetExitHandlerSlot(ExitHandlerProc handler);

// Ctrl-C typed as an answer or between files: an ending the program asks
// for, which a back-end may also report as the user's stop.
[[noreturn]] void EndProcessOnUserStop(uint8_t status);
