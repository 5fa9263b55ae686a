// Asks the terminal for its default foreground and background (OSC 10 and
// OSC 11, as xterm-compatible terminals and tmux answer them), then for
// its device attributes (CSI c), which every such terminal answers.
// Terminals answer in order, so once the attributes are in, no colour
// answer can still be on its way.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "platform/posix/terminal/xterm_palette.h"

namespace posix {
struct ColourAnswers {
  std::optional<Rgb> foreground;
  std::optional<Rgb> background;
  bool complete = false;  // the device attributes came: nothing more will
};

// A colour as X11 writes it: rgb:R/G/B (rgba:R/G/B/A) with one to four
// hexadecimal digits each, or #RGB with one to four digits each.
std::optional<Rgb> ParseColourValue(const std::string& value);
// What the answers among bytes (as read from the terminal) tell.
ColourAnswers ParseColourAnswers(const std::string& bytes);

// Sends the queries to fd and reads until the device attributes come or
// wait is over. Every byte read, answers and keys typed meanwhile alike,
// is appended to received: the keyboard takes the keys and drops the
// answers.
ColourAnswers AskTerminalColours(int fd, std::chrono::milliseconds wait,
                                 std::string& received);
}  // namespace posix
