/*
 * Holds the text of the Linux help as a constant table of lines together with its length, so that
 * a caller can walk it by index.
 */
#include "platform/posix/command_line/linux_help.h"

namespace posix {
const std::string_view kLinuxHelp[] = {
    "On Linux:",
    "    vume .tmp             TMP files here and below, a question for each",
    "    vume docs /b          BAK files in docs and below, without asking",
    "    vume 'docs/*.old'     OLD files in docs and below",
    "  An extension has its dot; a word without one must name a directory.",
    "  Deletes only plain files whose name ends in the extension, in the",
    "  start directory and every directory below it; never read-only or",
    "  hidden files, links, or anything outside the start directory or on",
    "  another file system.",
    "  Switches may stand anywhere: /b -b, /e -e, -n --dry-run (only list),",
    "  --trash (into the trash), --jobs N (threads for /b), -h --help,",
    "  --version; -- ends them.",
    "  Exit status: 0 nothing failed, 1 a file or directory failed,",
    "  2 the start directory cannot be searched, 3 the command line was",
    "  refused, 130 stopped by Ctrl-C.",
    "  More in man vume.",
};
// Counted here because the header declares the array without a size, so sizeof works only beside
// the initialiser; adding or removing a line above needs no other change.
const size_t kLinuxHelpLines = sizeof kLinuxHelp / sizeof kLinuxHelp[0];
}  // namespace posix
