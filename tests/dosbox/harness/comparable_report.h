// What a run left, in the form both machines can show: the screen with its
// colours, how the process ended, the keys still waiting in the BIOS buffer
// and the files left. The virtual PC also knows the bell count, the exit
// handler runs and a scan code owed by the key reader; DOSBox cannot show
// those, so they are not compared.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/sim/machine/virtual_pc.h"

namespace dosbox {

struct RunResult {
  sim::Screen screen;
  bool ended = false;
  uint8_t exitStatus = 0;
  bool waitedOnEmptyKeyboard = false;
  std::vector<uint16_t> keysLeft;
  std::vector<std::string> filesLeft;
};

std::string FormatComparableReport(const RunResult& result);

}  // namespace dosbox
