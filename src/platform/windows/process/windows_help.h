// What a help request shows below the usage screen: the Windows switches,
// what is never deleted, and the exit statuses.
#pragma once

#include <stddef.h>

#include <string_view>

namespace windows {

extern const std::string_view kWindowsHelp[];
extern const size_t kWindowsHelpLines;

}  // namespace windows
