// The line the terminal build ends a complete walk with: what was deleted,
// kept and failed, and how many directories were passed over.
#pragma once

#include <string>

#include "platform/backend.h"

namespace posix {
// "3 files deleted, 1 kept, 0 failed, 0 directories passed over", or
// "no files with the extension BAK" when the walk met none.
std::string SummaryLine(const RunTotals& totals, const std::string& extension);
}  // namespace posix
