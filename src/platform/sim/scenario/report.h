// The machine after a run, as readable text: the screen's characters and
// colours, the bell, the exit, the keys and the files left.
#pragma once

#include <string>

#include "platform/sim/machine/virtual_pc.h"

namespace sim {

// One line per screen row, code page 437 shown as UTF-8, trailing blanks
// dropped; then one line per row of attribute runs ("07x12 1Fx68").
std::string FormatScreen(const Screen& screen);
// The attribute runs of one row.
std::string FormatAttributes(const Screen& screen, int row);
// One screen row's characters as UTF-8, trailing blanks dropped.
std::string RowText(const Screen& screen, int row);
std::string FormatReport(const VirtualPc& pc, const Outcome& outcome);

}  // namespace sim
