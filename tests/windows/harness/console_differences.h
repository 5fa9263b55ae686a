// What the Windows console build (vume.exe) does differently from the PC
// by nature, applied on the virtual PC's side (listed with their reasons
// in ../KNOWN-DIFFERENCES beside this harness), and which scenarios the
// console cannot run at all.
#pragma once

#include <string>

#include "platform/sim/machine/virtual_pc.h"
#include "platform/sim/scenario/scenario.h"

namespace wintest {

// Why the scenario cannot run on the console driver; empty when it can.
std::string WhyNotComparable(const sim::Scenario& scenario);

// The scenario as vume.exe's core sees it when its start directory is
// start (a DOS path of drive C:, "C:\DOCS"): drive C: holds only what
// lies below it, named from it.
sim::Scenario MovedDrive(const sim::Scenario& scenario,
                         const std::string& start);

// After a help request vume.exe shows its Windows lines below the usage
// screen: they are written on the virtual PC's screen as vume.exe writes
// them. Returns whether they were.
bool AddWindowsHelp(sim::VirtualPc& pc, const sim::Outcome& outcome);

}  // namespace wintest
