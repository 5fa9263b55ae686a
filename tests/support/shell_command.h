// Running host tools (mkfs.fat, mtools, dosbox, tmux, stty) from the test
// harnesses through the shell.
#pragma once

#include <string>

namespace test_support {

// The text in single quotes for the shell.
std::string Quoted(const std::string& text);

// Runs command and returns what it printed; throws std::runtime_error when
// it fails.
std::string RunCommand(const std::string& command);

// Runs command and returns what it printed, whatever its exit status.
std::string RunAndRead(const std::string& command);

}  // namespace test_support
