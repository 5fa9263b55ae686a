// What --help adds below the usage screen in the terminal build: how the
// command line reads on Linux, what is deleted and where, and the exit
// statuses.
#pragma once

#include <string_view>

namespace posix {
// Lines of plain ASCII, without line ends.
extern const std::string_view kLinuxHelp[];
extern const size_t kLinuxHelpLines;
}  // namespace posix
