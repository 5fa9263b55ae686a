// When EVENT.COM raises the events a scenario arms. The virtual PC counts
// console calls (writes, clears, key reads); EVENT.COM sees only the BIOS
// calls VUME.COM makes. VUME.COM's console begins every character it
// writes, every clear and every cursor-row query with INT 10h function 03h,
// and every key read that takes a keystroke with INT 16h function 00h; a
// key read that returns the scan code owed makes no BIOS call. The virtual
// PC's log of console uses turns a console call into that count. The
// count holds up to a Ctrl-Break acted on: its ^C and the keys it drops
// are BIOS calls that the virtual PC does not count as console calls, so
// a divide fault armed after a break is not timed.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/scenario/scenario.h"

namespace dosbox {

struct EventTiming {
  std::string arguments;  // for EVENT.COM; empty when nothing is armed
  std::string whyNot;     // why an event cannot be timed; empty when it can
};

// uses: the virtual PC's run of the same scenario, events armed.
EventTiming TimeEvents(const sim::Scenario& scenario,
                       const std::vector<sim::ConsoleUse>& uses);

// The number of console calls in uses.
int ConsoleCallCount(const std::vector<sim::ConsoleUse>& uses);

}  // namespace dosbox
