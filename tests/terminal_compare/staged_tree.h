// A scenario's drive C: as a Linux tree, and the files a run left in it,
// in the form the virtual PC lists them. Linux carries only part of a DOS
// attribute byte, so each attribute is staged as the terminal build reads
// it back: read-only as a file without the owner's write bit, hidden as a
// name beginning with a dot, a system file as a FIFO. A read-only
// directory is staged writable: on DOS the bit does not protect the files
// in it, on Linux it would. The archive bit has no Linux form.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/scenario/scenario.h"

namespace terminal {

// Makes the scenario's entries under root, which stands for C:\.
void StageDrive(const sim::Scenario& scenario, const std::string& root);

// The scenario with each directory's entries in the order the host file
// system lists them, which is the order the terminal build finds them in.
sim::Scenario InHostOrder(const sim::Scenario& scenario,
                          const std::string& root);

// What is left under root, one sorted line per entry as the virtual PC
// lists it ("C:\SUB\ H", "C:\A.BAK R"), with the attributes Linux carries.
std::vector<std::string> HostFilesLeft(const std::string& root);

// The virtual PC's list of files left, reduced to the attributes Linux
// carries and sorted, to compare with HostFilesLeft.
std::vector<std::string> ComparableFiles(const std::vector<std::string>& lines);

}  // namespace terminal
