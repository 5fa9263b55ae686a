// A scenario's drive C: on a Windows drive, and the files a run left
// there, in the form the virtual PC lists them. Windows carries every
// attribute a scenario gives a file: read-only, hidden, system and archive
// are set as they are. A read-only directory is staged writable: on DOS
// the bit does not protect the files in it, under Wine it would.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/scenario/scenario.h"

namespace wintest {

// Makes the scenario's entries of drive C: under root ("X:\").
void StageDrive(const sim::Scenario& scenario, const std::wstring& root);

// The scenario with each directory's entries in the order Windows lists
// them, which is the order vume.exe finds them in.
sim::Scenario InHostOrder(const sim::Scenario& scenario,
                          const std::wstring& root);

// What is left under root, one sorted line per entry as the virtual PC
// lists it ("C:\SUB\ H", "C:\A.BAK R"); the archive bit left out, as
// Windows sets it on every file it makes.
std::vector<std::string> HostFilesLeft(const std::wstring& root);

}  // namespace wintest
