#include "platform/windows/process/windows_help.h"

namespace windows {
const std::string_view kWindowsHelp[] = {
    "On Windows:",
    "    vume .tmp             TMP files here and below, a question for each",
    "    vume docs /b          BAK files in docs and below, without asking",
    "    vume C:\\docs\\*.old    OLD files in C:\\docs and below",
    "    /n   - List what /b would delete; delete nothing",
    "  Never deletes read-only, hidden or system files, links, junctions,",
    "  or anything outside the start directory or on another volume.",
    "  Exit status: 0 nothing failed, 1 a file or directory failed,",
    "  2 the start directory cannot be searched, 3 the command line was",
    "  refused; stopped by Ctrl-C or Ctrl-Break: as Windows reports it.",
};
const size_t kWindowsHelpLines = sizeof kWindowsHelp / sizeof kWindowsHelp[0];
}  // namespace windows
