// How the terminal build reads a scenario's command line, asked of the
// build's own code (vume-command-reading) in the staged drive, and the
// virtual PC set up to run the request the terminal build's core gets.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/machine/virtual_pc.h"
#include "platform/sim/scenario/scenario.h"

namespace terminal {

struct CommandReading {
  bool refused = false;
  bool help = false;          // the usage, then the terminal build's Linux help
  std::string refusal;        // what vume writes on standard error
  std::string refusalStatus;  // what it then ends with: 3, or 2
  std::string movedTo;        // drive C: moved to this DOS path ("C:\V1.2")
  std::string tail;           // code page 437, as the core reads it
  // How the terminal build shows paths: the start directory as the user
  // knows it (code page 437 here), and how many names its DOS path has.
  std::string shownStart;
  size_t startLevels = 0;
};

CommandReading ReadCommandLine(const std::string& drive,
                               const std::vector<std::string>& arguments);

// The scenario as the core sees it when drive C: moved to movedTo: the
// entries below it, with movedTo as their root.
sim::Scenario MovedDrive(const sim::Scenario& scenario,
                         const std::string& movedTo);

// Hands the machine's core the request the terminal build makes of the
// command: its tail.
void ActAsTerminalBuild(const CommandReading& reading, sim::VirtualPc& pc);

}  // namespace terminal
