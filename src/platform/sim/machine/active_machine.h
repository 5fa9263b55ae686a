// The machine the platform functions act on while RunProgram runs, and the
// ways control leaves the program and returns to RunProgram.
#pragma once

#include "platform/sim/machine/virtual_pc.h"

namespace sim {

VirtualPc& Machine();

// The process returned to the operating system.
struct ProcessEnded {
  uint8_t status;
  bool faultReportShown;
};

// A key read found the keyboard buffer empty: the run cannot go on.
struct KeyboardEmpty {};

// Counts one console output or key read and lets armed events strike
// before it.
void BeforeConsoleCall();
// Acts on a recorded Ctrl-Break at the end of an output or key read.
void AfterConsoleCall();

}  // namespace sim
