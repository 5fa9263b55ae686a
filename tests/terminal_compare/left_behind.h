// What a run on the virtual PC left by design, counted as the terminal
// build's drive counts it for its summary line: every search the run made
// is recorded (the linker wraps DosFindFirst), and afterwards each one's
// directory is searched again for the entries it passed over.
#pragma once

#include <stdint.h>

#include "platform/sim/machine/virtual_pc.h"

namespace terminal {
struct LeftBehind {
  // Files a search for files matched that are read-only, hidden or system.
  uint32_t protectedFiles = 0;
  // Directories a search for "*." passed over for their extension alone
  // (neither hidden nor system).
  uint32_t directoriesWithExtension = 0;
};

LeftBehind CountLeftBehind(sim::VirtualPc& pc);
}  // namespace terminal
