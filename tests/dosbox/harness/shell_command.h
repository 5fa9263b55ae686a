// Running the host tools the harness needs (mkfs.fat, mtools, dosbox).
#pragma once

#include <string>

namespace dosbox {

// The text in single quotes for the shell.
std::string Quoted(const std::string& text);

// Runs command through the shell and returns what it printed; throws
// std::runtime_error when it fails.
std::string RunCommand(const std::string& command);

}  // namespace dosbox
