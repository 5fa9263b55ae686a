// What a run did, counted as it goes. The back-ends may report it once the
// walk is complete; the PC's own screens never show it.
#pragma once

#include <stdint.h>

struct RunTotals {
  uint32_t deleted;
  uint32_t kept;    // answered with anything but Y
  uint32_t failed;  // the deletion was refused
  // Not searched at all (with everything below), or searched only in part.
  uint32_t directoriesPassedOver;
};

// Called once, after a walk that could search the start directory and
// before the user's colour comes back. extension: the run's, 0 to 3
// characters, upper case, no dot.
void ReportRunTotals(const RunTotals& totals, const uint8_t* extension,
                     uint8_t length);
