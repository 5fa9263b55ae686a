// Ctrl-Break, and a Ctrl-C the console raises as an event (another
// program's GenerateConsoleCtrlEvent; a Ctrl-C typed is a keystroke, read
// in its place among the keys): the handler, on a thread of the system's,
// only records it and wakes a wait for a key; the console acts on it at
// its next write or key read.
#pragma once

#include <windows.h>

namespace windows {

// The event a wait for a key also waits on.
HANDLE InstallBreakHandler();
bool BreakRecorded();
void ForgetBreak();

}  // namespace windows
