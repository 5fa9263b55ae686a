// What of a scenario DOSBox cannot reproduce: faults the virtual PC injects
// into DOS, and set-ups a real PC or the DOSBox shell cannot have.
#pragma once

#include <string>

#include "platform/sim/scenario/scenario.h"

namespace dosbox {

// Why the scenario cannot run in DOSBox; empty when it can.
std::string WhyNotReproducible(const sim::Scenario& scenario);

}  // namespace dosbox
