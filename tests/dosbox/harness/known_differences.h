// Undoing, on what DOSBox showed, the places where DOSBox is known to
// differ from DOS (listed with their reasons in ../KNOWN-DIFFERENCES), so
// that everything else can be compared cell by cell.
#pragma once

#include <string>
#include <vector>

#include "platform/sim/machine/virtual_pc.h"

namespace dosbox {

// DOSBox's find first / find next return a name without extension with a
// trailing dot ("README."), so the program shows it so. Where a row shows
// "\NAME." for one of names, the dot's cell is taken out and the rest of
// the row moves left one cell. Returns how many dots were taken out.
int UndoTrailingDots(sim::Screen& screen,
                     const std::vector<std::string>& names);

// The last parts of the paths that have no extension.
std::vector<std::string> NamesWithoutExtension(
    const std::vector<std::string>& paths);

}  // namespace dosbox
