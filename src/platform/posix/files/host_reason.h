// The host's own words for an error.
#pragma once

#include <string>

namespace posix {
// In English whatever the locale says ("Permission denied", "Read-only
// file system"): the words of the host's manual pages, which a user can
// look up.
std::string HostReason(int error);
}  // namespace posix
