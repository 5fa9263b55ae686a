// The end of every run: the console put back as it was found, and the
// status handed to Windows. A run stopped by Ctrl-C or Ctrl-Break ends as
// Windows reports a program Ctrl-C ended (STATUS_CONTROL_C_EXIT).
#pragma once

#include <stdint.h>

#include "platform/windows/console/console.h"

namespace windows {

constexpr unsigned kStoppedByCtrlC = 0xC000013A;

// Faults and memory running out end the run through the exit path.
void PrepareWayOut();
[[noreturn]] void RestoreAndExit(Console& console, uint8_t status,
                                 bool showFaultReport);

}  // namespace windows
