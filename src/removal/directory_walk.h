// Visits every subdirectory below a directory, depth first and in directory
// order: prints its path, runs the deletion pass there, walks below it.
#pragma once

#include <stdint.h>

#include "run/run_state.h"

// 0 when the directory could be searched, 1 when its search failed. Called
// right after the deletion pass over the same directory, with whether that
// pass broke off. Counts in Totals each directory passed over: too deep for
// CurrentPath, or one whose own search or whose pass's search ended in an
// error.
uint16_t WalkSubdirectories(const PathText& directory, bool passBrokenOff);
