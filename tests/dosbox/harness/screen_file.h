// The screen image files that PAINT.COM reads and SCRDUMP.COM writes: a
// header (video mode, columns, rows, cursor, waiting keys, exit status),
// the waiting keystrokes, then every cell of display page 0.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "platform/sim/machine/virtual_pc.h"

namespace dosbox {

// What SCRDUMP.COM saw after the program ended.
struct ScreenDump {
  sim::Screen screen;
  std::vector<uint16_t> keysLeft;
  uint8_t exitStatus = 0;
};

// The start screen for PAINT.COM: the machine's screen as the virtual PC
// starts the program on it.
void WriteStartScreen(const sim::Screen& screen, const std::string& path);

// Throws std::runtime_error when the file is missing or malformed.
ScreenDump ReadScreenDump(const std::string& path, bool monochromeAdapter);

}  // namespace dosbox
