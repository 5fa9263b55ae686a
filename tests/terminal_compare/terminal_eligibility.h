// Which scenarios a terminal can run as the PC would: one drive C:, whose
// root is the directory the terminal build starts in, no injected fault
// or timed event, and keys a terminal has.
#pragma once

#include <string>

#include "platform/sim/scenario/scenario.h"

namespace terminal {

// Why the scenario cannot run in a terminal; empty when it can.
std::string WhyNotComparable(const sim::Scenario& scenario);

}  // namespace terminal
