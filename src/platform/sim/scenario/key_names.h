// PC keystrokes by name, as scenarios write them: single characters (y, Y,
// 1, /), Enter, Esc, Space, Tab, Backspace, Ctrl-A to Ctrl-Z, F1 to F10,
// Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins, Del. A keystroke is
// the BIOS value: scan code in the high byte, character in the low byte.
#pragma once

#include <stdint.h>

#include <optional>
#include <string>

namespace sim {

std::optional<uint16_t> KeystrokeNamed(const std::string& name);
// The keystroke of one typed character, with its key's scan code.
uint16_t KeystrokeOfChar(uint8_t character);
// The name KeystrokeNamed reads back; 0xHHHH for keystrokes without one.
std::string NameOfKeystroke(uint16_t keystroke);

}  // namespace sim
